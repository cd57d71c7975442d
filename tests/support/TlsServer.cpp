/*
 * Makes throwaway certificates with the openssl tool and runs a Python HTTPS server as a child
 * process that serves one of them. The authority is created first, in a temporary folder; keys and
 * certificates are then written beside it, and only their file paths travel on to the server. The
 * folder goes away with its TestPki, so that object has to outlive the use of its paths. Issuing
 * reports no failure of its own: a missing file makes the server start return early, and the port
 * stays 0, which callers read as not running.
 */
#include "TlsServer.h"

#include <QFile>

namespace testsupport {

// Keys are P-256: made in a millisecond, where an RSA key takes a hundred.
TestPki::TestPki()
{
    const QString key = m_dir.filePath(QStringLiteral("ca.key"));
    const QString cert = m_dir.filePath(QStringLiteral("ca.pem"));
    // -nodes leaves the key unencrypted, so openssl does not stop to ask for a passphrase. When
    // the command fails, m_ca stays null and isValid() is false.
    if (!openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                  QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Test authority"), QStringLiteral("-addext"),
                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"), key,
                  QStringLiteral("-out"), cert}))
        return;
    const QList<QSslCertificate> loaded = QSslCertificate::fromPath(cert);
    if (!loaded.isEmpty())
        m_ca = loaded.first();
}

QString TestPki::encryptedKey(const Pair& pair, const QString& passphrase)
{
    const QString path = pair.key + QStringLiteral(".encrypted");
    return openssl({QStringLiteral("pkey"), QStringLiteral("-in"), pair.key, QStringLiteral("-aes256"),
                    QStringLiteral("-passout"), QStringLiteral("pass:") + passphrase, QStringLiteral("-out"),
                    path})
               ? path
               : QString();
}

QString TestPki::brokenPublicKey(const Pair& pair)
{
    QFile in(pair.cert);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    // An unreadable certificate gives empty DER here, and the searches below then find nothing.
    // The signature is not made again, so it no longer matches the changed bytes.
    QByteArray der = QSslCertificate(in.readAll(), QSsl::Pem).toDer();
    // id-ecPublicKey, then the point's BIT STRING: an uncompressed point
    // (04) is made a form no curve has (05), so the key no longer decodes
    // (the TLS library says "Unable to load Public Key").
    const qsizetype algorithm = der.indexOf(QByteArray::fromHex("06072a8648ce3d0201"));
    // 03 is the BIT STRING tag and 0x42 its length: 66 bytes, one for the unused bits, one for the
    // form and two coordinates of 32. The form byte is therefore at point + 3.
    const qsizetype point = der.indexOf(QByteArray::fromHex("03420004"), algorithm);
    if (algorithm < 0 || point < 0)
        return QString();
    der[point + 3] = 0x05;
    const QString path = pair.cert + QStringLiteral(".broken");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray base64 = der.toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    out.write(pem + "-----END CERTIFICATE-----\n");
    return path;
}

bool TestPki::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished is also false when openssl could not be started. The exit code means
    // something only after a normal exit, so that is asked first.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

TestPki::Pair TestPki::issue(const QString& name, const QString& san, bool selfSigned)
{
    // The paths are fixed before anything is made and are returned even when openssl fails;
    // start() finds that out by looking for the files.
    const Pair pair{m_dir.filePath(name + QStringLiteral(".pem")),
                    m_dir.filePath(name + QStringLiteral(".key"))};
    const QString subject = QStringLiteral("/CN=") + name;
    const QString extension = QStringLiteral("subjectAltName=") + san;
    if (selfSigned) {
        openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), subject,
                 QStringLiteral("-addext"), extension, QStringLiteral("-keyout"), pair.key,
                 QStringLiteral("-out"), pair.cert});
        return pair;
    }
    const QString request = m_dir.filePath(name + QStringLiteral(".csr"));
    const QString extensions = m_dir.filePath(name + QStringLiteral(".ext"));
    QFile file(extensions);
    if (!file.open(QIODevice::WriteOnly))
        return pair;
    file.write(extension.toUtf8() + "\n");
    // Closing writes out the buffered text, so openssl, a process of its own, reads the whole
    // file.
    file.close();
    openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-subj"), subject, QStringLiteral("-keyout"), pair.key,
             QStringLiteral("-out"), request});
    // x509 -req does not copy extensions from the request by default, so the alternative names
    // come from the extension file.
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
             QStringLiteral("-CA"), m_dir.filePath(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"),
             m_dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-extfile"), extensions,
             QStringLiteral("-out"), pair.cert});
    return pair;
}

TlsServer::TlsServer()
{
    start(m_pki.issue(QStringLiteral("self"), QStringLiteral("IP:127.0.0.1,DNS:localhost"), true), QString());
}

TlsServer::TlsServer(const TestPki::Pair& certificate, const QString& redirectTo)
{
    start(certificate, redirectTo);
}

std::unique_ptr<TlsServer> TlsServer::http2(const TestPki::Pair& certificate)
{
    // The empty pair makes start() in the constructor return at once; the real start follows with
    // the other script.
    auto server = std::unique_ptr<TlsServer>(new TlsServer(TestPki::Pair{}, QString()));
    server->start(certificate, QString(), QStringLiteral("h2_server.py"));
    return server;
}

void TlsServer::start(const TestPki::Pair& certificate, const QString& redirectTo, const QString& script)
{
    if (!QFile::exists(certificate.cert) || !QFile::exists(certificate.key))
        return;
    QStringList arguments{QStringLiteral(BRONTEL_TEST_SUPPORT_DIR "/") + script, certificate.cert,
                          certificate.key};
    if (!redirectTo.isEmpty())
        arguments.append(redirectTo);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // A first line that is not a number converts to 0, the same as no line at all.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // The server binds a free port itself and prints it once it listens.
    if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(20000))
        m_port = quint16(m_process.readLine().trimmed().toUInt());
}

TlsServer::~TlsServer()
{
    // Waiting lets the child end before m_process is destroyed; m_pki, declared earlier, removes
    // its folder only after that.
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString TlsServer::url(const QString& path, const QString& host) const
{
    // The path goes in last, so that an escape such as %20 in it is not taken for a place marker
    // by a later arg().
    return QStringLiteral("https://%1:%2%3").arg(host).arg(m_port).arg(path);
}

} // namespace testsupport
