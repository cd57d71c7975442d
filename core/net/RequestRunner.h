#pragma once

#include "core/net/RedirectRules.h"
#include "core/net/Request.h"
#include "core/net/Response.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

namespace brontel::net {

class ExchangeRecorder;

// Sends one request at a time and hands back one Response. Owns the network
// access manager and the reply in flight; takes the body as it arrives (a
// large body is never copied into a growing buffer) and stops a body that is
// announced or grows beyond response::maxBodyBytes(), keeping what arrived.
// Follows redirects itself, a reply a hop, by the rules of RedirectRules.h;
// a redirect from https to http is held until followHeld().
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
    // The last request ended at a redirect from https to http, which
    // followHeld() follows.
    bool hasHeldRedirect() const { return m_held.has_value(); }
    // Follows the held redirect: the exchange goes on, and finished() comes
    // again with the whole of it (resumed). False when there is none or a
    // request runs.
    bool followHeld();

signals:
    void finished(const brontel::net::Response& response);
    // How much of the request's body has gone out, and of the response's
    // body come in, of `total` (-1 or 0 when not known); as the network
    // layer reports it, for the request that runs only.
    void uploadProgress(qint64 sent, qint64 total);
    void downloadProgress(qint64 received, qint64 total);
    // A piece of the answer's body arrived (not of a redirect followed);
    // `contentType` is the answer's.
    void received(const QByteArray& piece, const QByteArray& contentType);

private:
    void clearBody();
    QNetworkReply* send(const Request& request);
    void watch(QNetworkReply* reply);
    void onHead();
    void take();
    void stopLater(QNetworkReply* reply);
    void finish(QNetworkReply* reply);
    void followOn(QNetworkReply* reply);
    // A time limit ran out: the exchange ends, what arrived kept.
    void timeOut(bool connect);
    // Connections opened for other routes (proxy, certificates, version)
    // are not reused for this request.
    void useRoute(const Request& request);

    QNetworkAccessManager* m_network;
    ExchangeRecorder* m_recorder;
    QNetworkReply* m_reply = nullptr;
    // The request as the user sent it, and the one the hop that runs sent.
    Request m_typed;
    Request m_current;
    int m_followed = 0;
    // What follows the hop that runs, decided when its answer's head came.
    redirect::Step m_step;
    // The hop that runs is a redirect being followed: its body is read and
    // dropped, and the hop stopped when there is too much of it.
    bool m_skipping = false;
    qint64 m_skipped = 0;
    bool m_stoppedToFollow = false;
    // A redirect from https to http not followed, with the exchange so far.
    std::optional<redirect::Step> m_held;
    exchange::Exchange m_heldExchange;
    bool m_resuming = false;
    QList<QByteArray> m_body;
    qint64 m_received = 0;
    bool m_overLimit = false;
    bool m_headTooLarge = false; // the answer's head was beyond the network layer's bounds
    QTimer* m_connectTimer;
    QTimer* m_totalTimer;
    enum class TimedOut : quint8 { No, Connect, Total } m_timedOut = TimedOut::No;
    QStringList m_route; // what the last request's connections were opened for
};

} // namespace brontel::net
