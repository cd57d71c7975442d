#pragma once

#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Certificates made at test time with the openssl tool: a certificate
// authority of the test's own, and server certificates signed by it or by
// themselves. Nothing is added to the system's store: a test trusts the
// authority through Qt's SSL configuration.
class TestPki
{
public:
    struct Pair
    {
        QString cert;
        QString key;
    };

    TestPki();
    bool isValid() const { return !m_ca.isNull(); }
    QSslCertificate authority() const { return m_ca; }
    // The authority's certificate file (PEM).
    QString authorityFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    // `pair`'s key again, encrypted with `passphrase`; its path.
    QString encryptedKey(const Pair& pair, const QString& passphrase);
    // `pair`'s certificate again, with its public key made undecodable
    // (one byte changed); its path.
    QString brokenPublicKey(const Pair& pair);
    // A server certificate for the subject alternative names `san`
    // (e.g. "DNS:localhost"); signed by the authority unless `selfSigned`.
    Pair issue(const QString& name, const QString& san, bool selfSigned = false);

private:
    bool openssl(const QStringList& arguments);

    QTemporaryDir m_dir;
    QSslCertificate m_ca;
};

// An HTTPS server on a loopback port (tls_server.py). By default with a
// self-signed certificate made at start, answering every GET with 200 and
// the text "tls-ok"; given a certificate, it serves that one, and given a
// redirect URL, it answers GET /redir with 302 to it.
class TlsServer
{
public:
    TlsServer();
    TlsServer(const TestPki::Pair& certificate, const QString& redirectTo = QString());
    // An HTTP/2 server (h2_server.py, ALPN "h2" only) with `certificate`,
    // answering every request with a JSON body of what arrived: "headers",
    // the fields as received, in order, as [name, value]; "body".
    static std::unique_ptr<TlsServer> http2(const TestPki::Pair& certificate);
    ~TlsServer();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port><path>", or with the host named.
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;

private:
    void start(const TestPki::Pair& certificate, const QString& redirectTo,
               const QString& script = QStringLiteral("tls_server.py"));

    TestPki m_pki;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
