#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace testsupport {

// A small HTTP/1.1 server on a loopback port, run by the test's own event
// loop. Each request gets the answer of the handler for its path.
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

    // A custom answer: `head`, then `chunk` again and again as fast as the
    // client takes it, until the client goes away or `maxBytes` are sent.
    static std::function<void(QTcpSocket*)> stream(const QByteArray& head, const QByteArray& chunk,
                                                   qint64 maxBytes);

    void route(const QByteArray& path, Handler handler);
    void route(const QByteArray& path, const Response& fixed);
    QString url(const QString& path) const;

    QList<Request> requests; // every request received, in order

private:
    void onConnection();

    QHash<QByteArray, Handler> m_routes;
};

} // namespace testsupport
