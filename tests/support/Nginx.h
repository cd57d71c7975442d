#pragma once

#include "TlsServer.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Debian's nginx on a free loopback port, as the current user, speaking
// HTTPS with HTTP/2 and HTTP/1.1 (ALPN) with `certificate`. The
// configuration, the logs and nginx's own files live in a temporary folder.
// Given a certificate authority's file, it asks for a client certificate
// signed by it (a request without one gets 400). Every request gets 200 and
// a text of what arrived:
//     protocol=HTTP/2.0
//     method=POST
//     content-type=application/x-www-form-urlencoded
//     x-lang=中文值
//     body-length=3
//     client=CN=me        (the client certificate's subject, when one came)
class Nginx
{
public:
    explicit Nginx(const TestPki::Pair& certificate, const QString& clientAuthority = QString());
    ~Nginx();

    // Where nginx is, or empty: the tests that need it skip without it.
    static QString program();
    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString url(const QString& path) const;
    // What nginx wrote to its error log.
    QString errorLog() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
