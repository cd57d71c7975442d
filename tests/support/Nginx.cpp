/*
 * Runs a real nginx for the tests: the constructor writes a configuration into a temporary folder,
 * starts the program on it and probes the port until a connection succeeds. Only then is m_port
 * set, so a failure at any earlier step leaves it at 0, which isRunning() reports. Callers check
 * that before using url(). The destructor ends the process while the folder is still there.
 */
#include "Nginx.h"

#include "HttpBin.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

namespace {

// %1 is the temporary folder, %2 the port, %3 and %4 the certificate and its key, %5 the client
// certificate directives or nothing. The constructor fills them in this order.
constexpr char kConfiguration[] = R"(daemon off;
master_process off;
pid %1/nginx.pid;
error_log %1/error.log info;
events { worker_connections 64; }
http {
    access_log off;
    client_body_temp_path %1/body;
    proxy_temp_path %1/proxy;
    fastcgi_temp_path %1/fastcgi;
    uwsgi_temp_path %1/uwsgi;
    scgi_temp_path %1/scgi;
    server {
        listen 127.0.0.1:%2 ssl http2;
        ssl_certificate %3;
        ssl_certificate_key %4;
        %5
        location / {
            default_type text/plain;
            return 200 "protocol=$server_protocol\nmethod=$request_method\ncontent-type=$content_type\nx-lang=$http_x_lang\nbody-length=$content_length\nclient=$ssl_client_s_dn\n";
        }
    }
}
)";

} // namespace

QString Nginx::program()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!onPath.isEmpty())
        return onPath;
    // Debian installs nginx in /usr/sbin, which an ordinary user's PATH often leaves out.
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
}

Nginx::Nginx(const TestPki::Pair& certificate, const QString& clientAuthority)
{
    const QString nginx = program();
    if (nginx.isEmpty() || !m_dir.isValid())
        return;
    const quint16 port = freePort();
    QFile configuration(m_dir.filePath(QStringLiteral("nginx.conf")));
    if (!configuration.open(QIODevice::WriteOnly))
        return;
    // Each arg() call replaces the lowest-numbered marker left, wherever it occurs, so the order
    // of the calls must follow the numbers. The two-string call fills %3 and %4 together.
    configuration.write(QString::fromLatin1(kConfiguration)
                            .arg(m_dir.path())
                            .arg(port)
                            .arg(certificate.cert, certificate.key)
                            .arg(clientAuthority.isEmpty()
                                     ? QString()
                                     : QStringLiteral("ssl_client_certificate %1; ssl_verify_client on;")
                                           .arg(clientAuthority))
                            .toUtf8());
    // Closing flushes the buffered text to disk; nginx must find the whole file when it starts.
    configuration.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -e: nginx opens its error log before it reads the configuration.
    m_process.start(nginx, {QStringLiteral("-p"), m_dir.path(), QStringLiteral("-e"),
                            m_dir.filePath(QStringLiteral("start.log")), QStringLiteral("-c"),
                            configuration.fileName()});
    if (!m_process.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // A started process may not be listening yet; an accepted connection shows that it is.
        if (probe.waitForConnected(200)) {
            m_port = port;
            return;
        }
        QThread::msleep(20);
    }
}

Nginx::~Nginx()
{
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString Nginx::url(const QString& path) const
{
    // The path goes in last, so that a "%20" in it is not taken for a marker.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QString Nginx::errorLog() const
{
    QFile log(m_dir.filePath(QStringLiteral("error.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace testsupport
