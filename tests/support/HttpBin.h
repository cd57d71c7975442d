#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

namespace testsupport {

// Debian's httpbin echo service on a loopback port it picks itself, for the
// lifetime of the object. isRunning() is false when it could not be started.
class HttpBin
{
public:
    HttpBin();
    ~HttpBin();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path) const;

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// A loopback port nobody listens on at the moment of the call, for requests
// that must be refused.
quint16 freePort();

} // namespace testsupport
