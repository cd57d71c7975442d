#include "TlsServer.h"

#include "HttpBin.h"

namespace testsupport {

TlsServer::TlsServer()
{
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return;
    const quint16 port = freePort();
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(BRONTEL_TEST_SUPPORT_DIR "/tls_server.py"), QString::number(port), cert, key});
    if (m_process.waitForStarted(5000) && waitForPort(port, 10000))
        m_port = port;
}

TlsServer::~TlsServer()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString TlsServer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

} // namespace testsupport
