/*
 * Answers HTTP requests from a table of handlers keyed by path, over plain TCP or TLS. An accepted
 * socket is queued as a pending connection, and onConnection() then attaches a reader that
 * collects bytes, cuts out complete requests, records each in `requests` and writes what the
 * handler returns. TLS is settled at construction by whether m_tls is set; it decides how sockets
 * are made and which scheme url() gives, while the request code stays the same for both.
 * Everything runs from socket signals, so nothing is answered unless the event loop runs.
 */
#include "LocalServer.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>

namespace testsupport {

LocalServer::LocalServer(QObject* parent) : QTcpServer(parent)
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &LocalServer::onConnection);
}

LocalServer::LocalServer(const QString& certificateFile, const QString& keyFile, QObject* parent)
    : QTcpServer(parent)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(certificateFile));
    QFile key(keyFile);
    if (key.open(QIODevice::ReadOnly)) {
        // QSslKey has to be told the algorithm, so the PEM text is tried as an EC key first and as
        // RSA when that gives a null key.
        const QByteArray pem = key.readAll();
        const QSslKey ec(pem, QSsl::Ec);
        tls.setPrivateKey(ec.isNull() ? QSslKey(pem, QSsl::Rsa) : ec);
    }
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_tls = tls;
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &LocalServer::onConnection);
}

void LocalServer::incomingConnection(qintptr descriptor)
{
    if (!m_tls) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    // The handshake runs as the socket is read: what the handlers read and
    // write is the plain HTTP inside.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The certificate and key must be in place before the server side of the handshake starts.
    socket->setSslConfiguration(*m_tls);
    socket->startServerEncryption();
    // Queues the socket for nextPendingConnection(), so onConnection() picks it up just like a
    // plain one.
    addPendingConnection(socket);
}

std::function<void(QTcpSocket*)> LocalServer::stream(const QByteArray& head, const QByteArray& chunk,
                                                     qint64 maxBytes)
{
    return [head, chunk, maxBytes](QTcpSocket* socket) {
        socket->write(head);
        // Shared because the lambda is copied into the signal connection: the direct call below
        // and the later calls must count in the same total.
        auto sent = std::make_shared<qint64>(0);
        const auto more = [socket, chunk, maxBytes, sent] {
            // Keeps about four chunks queued, so an endless body doesn't pile up in memory;
            // bytesWritten resumes the loop as the client reads. Chunks go out whole, so the total
            // can pass the limit: with 1000-byte chunks and maxBytes 2500, 3000 bytes are sent.
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 4 * chunk.size() && *sent < maxBytes) {
                socket->write(chunk);
                *sent += chunk.size();
            }
            if (*sent >= maxBytes)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    };
}

void LocalServer::route(const QByteArray& path, Handler handler)
{
    // A second route for the same path replaces the first, and takes effect from the next request.
    m_routes.insert(path, std::move(handler));
}

void LocalServer::routeChain(const QByteArray& prefix, int last)
{
    // With last = 2, /0 redirects to /1 and /1 to /2, which answers "arrived" with the default
    // status 200.
    for (int n = 0; n <= last; ++n) {
        route(prefix + '/' + QByteArray::number(n), [prefix, n, last](const Request&) {
            Response response;
            if (n < last) {
                response.status = 302;
                response.reason = "Found";
                response.headers = {{"Location", prefix + '/' + QByteArray::number(n + 1)}};
            } else {
                response.body = "arrived";
            }
            return response;
        });
    }
}

void LocalServer::route(const QByteArray& path, const Response& fixed)
{
    route(path, [fixed](const Request&) { return fixed; });
}

QString LocalServer::url(const QString& path, const QString& host) const
{
    return QStringLiteral("%1://%2:%3%4")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(serverPort())
        .arg(path);
}

void LocalServer::onConnection()
{
    while (QTcpSocket* socket = nextPendingConnection()) {
        // One buffer for each connection, kept alive by the reader lambda that holds it, since a
        // request may arrive in several pieces.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // One read may bring several requests; they are answered in order until the buffer
            // holds no complete one.
            for (;;) {
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                Request request;
                request.head = buffer->left(headerEnd);
                const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                request.path = request.target.split('?').value(0);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines.at(i).indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                               lines.at(i).mid(colon + 1).trimmed());
                }
                const qsizetype length = request.headers.value("content-length", "0").toLongLong();
                // Nothing has been removed from the buffer yet, so the next read parses the same
                // request again from its start.
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                request.body = buffer->mid(headerEnd + 4, length);
                buffer->remove(0, headerEnd + 4 + length);
                // Recorded before the route lookup, so requests that end in a 404 or are left
                // hanging are listed too.
                requests.append(request);

                const auto handler = m_routes.constFind(request.path);
                Response response;
                if (handler != m_routes.cend()) {
                    response = (*handler)(request);
                } else {
                    response.status = 404;
                    response.reason = "Not Found";
                    response.body = "no route";
                }
                // Leaves the connection open without a byte written.
                if (response.hang)
                    return;
                if (response.custom) {
                    response.custom(socket);
                    return;
                }
                QByteArray head =
                    "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
                bool hasType = false;
                for (const auto& header : std::as_const(response.headers)) {
                    head += header.first + ": " + header.second + "\r\n";
                    hasType = hasType || header.first.toLower() == "content-type";
                }
                if (!hasType)
                    head += "Content-Type: text/plain\r\n";
                // Taken from the full body even for HEAD and cutAfter, so the client is told the
                // real length whatever follows.
                head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
                socket->write(head);
                if (request.method != "HEAD") {
                    // With a 100-byte body and cutAfter 10, the client is promised 100 bytes, gets
                    // 10 and sees the connection close. A cutAfter of 0 sends the head alone; the
                    // default -1 sends everything.
                    if (response.cutAfter >= 0) {
                        socket->write(response.body.left(response.cutAfter));
                        socket->flush();
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(response.body);
                }
            }
        });
    }
}

} // namespace testsupport
