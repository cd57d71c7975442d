/*
 * Runs the echo service as a child process for the object's lifetime and learns its port from the
 * first line the child prints.
 */
#include "HttpBin.h"

#include <QTcpServer>

namespace testsupport {

quint16 freePort()
{
    // Port 0 lets the system choose; the local server stops listening on return, which leaves the
    // port unused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

HttpBin::HttpBin()
{
    // The server binds a free port itself and prints it once it listens.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(BRONTEL_TEST_SUPPORT_DIR "/httpbin_server.py")});
    // On a failed start, a time-out or an unreadable number the port stays 0, which isRunning()
    // reports.
    if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(30000))
        m_port = quint16(m_process.readLine().trimmed().toUInt());
}

HttpBin::~HttpBin()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString HttpBin::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

} // namespace testsupport
