#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// An HTTPS server on a loopback port with a self-signed certificate made at
// start; it answers every GET with 200 and the text "tls-ok".
class TlsServer
{
public:
    TlsServer();
    ~TlsServer();

    bool isRunning() const { return m_port != 0; }
    QString url(const QString& path) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
