#pragma once

#include "core/exchange/Exchange.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace brontel::net {

class ExchangeRecorder;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A request as the user sent it, captured when send was pressed: nothing
// reads the editors again.
struct Request
{
    QString method;
    QUrl url;           // variables applied, the query joined
    HeaderList headers; // the header lines, in order
    QByteArray body;    // nothing for a method without a body
    bool insecure = false; // the server's certificate is not verified
};

// What came back for one request, once it is over.
struct Response
{
    int status = 0;       // 0: no HTTP answer (refused, cancelled, …)
    bool failed = false;  // the network layer reported an error
    bool statusError = false; // that error is the status itself (4xx, 5xx)
    bool cancelled = false;
    bool cut = false;     // the body was stopped at the size limit
    QString errorText;    // the network layer's words for a failure
    QString reason;       // the reason phrase of the status line, as sent
    HeaderList headers;   // as received, in order, one pair a line
    QList<QByteArray> body; // the pieces as they arrived
    qint64 size = 0;
    qint64 elapsedMs = 0;
    QUrl url;             // the URL answered (after redirects)
    bool head = false;    // the request was a HEAD
    exchange::Exchange exchange; // the request as sent, hops, times, TLS
    QByteArray header(const QByteArray& name) const;
};

// Sends one request at a time and hands back one Response. Owns the network
// access manager and the reply in flight; takes the body as it arrives (a
// large body is never copied into a growing buffer) and stops a body that is
// announced or grows beyond response::maxBodyBytes(), keeping what arrived.
class RequestRunner : public QObject
{
    Q_OBJECT

public:
    explicit RequestRunner(QObject* parent = nullptr);
    ~RequestRunner() override;

    // Sends `request`; false when one is running already.
    bool start(const Request& request);
    // Stops the request that runs; finished() is emitted (cancelled) before
    // this returns.
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

signals:
    void finished(const brontel::net::Response& response);
    // How much of the request's body has gone out, and of the response's
    // body come in, of `total` (-1 or 0 when not known); as the network
    // layer reports it, for the request that runs only.
    void uploadProgress(qint64 sent, qint64 total);
    void downloadProgress(qint64 received, qint64 total);

private:
    QNetworkReply* send(const QNetworkRequest& out, const Request& request);
    void take();
    void finish(QNetworkReply* reply);

    QNetworkAccessManager* m_network;
    ExchangeRecorder* m_recorder;
    QNetworkReply* m_reply = nullptr;
    QElapsedTimer m_elapsed;
    QList<QByteArray> m_body;
    qint64 m_received = 0;
    bool m_overLimit = false;
};

} // namespace brontel::net
