#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace testsupport {

// A small HTTP/1.1 server on a loopback port, run by the test's own event
// loop. Each request gets the answer of the handler for its path. Given a
// certificate and key (PEM files), it speaks HTTPS.
class LocalServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path with query
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray head; // the request line and header lines as they arrived, CRLF between
    };

    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Announce the whole body but send only this many bytes, then close.
        qint64 cutAfter = -1;
        // Never answer (the request hangs until the client gives up).
        bool hang = false;
        // Answers by itself: writes whatever it likes to the socket, nothing
        // else is written (lying headers, endless or dripping bodies).
        std::function<void(QTcpSocket*)> custom;
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LocalServer(QObject* parent = nullptr);
    LocalServer(const QString& certificateFile, const QString& keyFile, QObject* parent = nullptr);

    // A custom answer: `head`, then `chunk` again and again as fast as the
    // client takes it, until the client goes away or `maxBytes` are sent.
    static std::function<void(QTcpSocket*)> stream(const QByteArray& head, const QByteArray& chunk,
                                                   qint64 maxBytes);

    void route(const QByteArray& path, Handler handler);
    void route(const QByteArray& path, const Response& fixed);
    // A chain of redirects: `prefix`/N answers 302 to `prefix`/N+1 up to
    // `prefix`/`last`, which answers 200.
    void routeChain(const QByteArray& prefix, int last);
    // "http://127.0.0.1:<port><path>" ("https" for TLS), or with the host named.
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;

    QList<Request> requests; // every request received, in order

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onConnection();

    std::optional<QSslConfiguration> m_tls;

    QHash<QByteArray, Handler> m_routes;
};

} // namespace testsupport
