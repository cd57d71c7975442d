/*
 * Loads PEM certificates and private keys and checks that a key fits its certificate.
 * readIdentity() reads the certificate, then the key, then has keyMatches() compare them; the
 * first step that fails decides the FileProblem returned. The comparison works on DER bytes:
 * bigNumbers() collects the long numbers of the public key, and one of them must turn up in the
 * private key.
 */
#include "core/net/TlsFiles.h"

#include <QFile>

namespace brontel::net::tls {

namespace {

// The contents of the INTEGERs and BIT STRINGs of 32 bytes or more in a
// DER structure, looking into constructed values and into BIT STRINGs that
// hold DER themselves (a public key's RSA numbers).
void bigNumbers(const QByteArray& der, QList<QByteArray>& out, int depth = 0)
{
    qsizetype at = 0;
    // The depth limit bounds the recursion on nested input; the other test leaves room for a tag
    // and a length byte.
    while (depth < 8 && at + 2 <= der.size()) {
        const quint8 tag = quint8(der.at(at));
        qsizetype length = quint8(der.at(at + 1));
        qsizetype head = 2;
        // Long form: the low seven bits count the length bytes that follow, so 82 01 0A is a
        // length of 266 after a head of 4 bytes.
        if (length & 0x80) {
            const int bytes = int(length & 0x7f);
            if (bytes < 1 || bytes > 4 || at + 2 + bytes > der.size())
                return;
            length = 0;
            for (int i = 0; i < bytes; ++i)
                length = (length << 8) | quint8(der.at(at + 2 + i));
            head += bytes;
        }
        if (at + head + length > der.size())
            return;
        const QByteArray content = der.mid(at + head, length);
        if (tag & 0x20) {
            bigNumbers(content, out, depth + 1);
        } else if ((tag == 0x02 || tag == 0x03) && content.size() >= 32) {
            // A BIT STRING starts with its count of unused bits, which is not part of the number.
            // Leading zeros go too, as a DER INTEGER may carry one just for its sign.
            QByteArray number = tag == 0x03 ? content.mid(1) : content;
            while (number.startsWith('\0'))
                number.remove(0, 1);
            out.append(number);
            if (tag == 0x03)
                bigNumbers(content.mid(1), out, depth + 1);
        }
        at += head + length;
    }
}

FileProblem readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileProblem::Unreadable;
    bytes = file.read(16 * 1024 * 1024);
    return FileProblem::None;
}

} // namespace

FileProblem readCertificates(const QString& path, QList<QSslCertificate>& certificates)
{
    QByteArray bytes;
    if (const FileProblem problem = readFile(path, bytes); problem != FileProblem::None)
        return problem;
    certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    return certificates.isEmpty() ? FileProblem::NotPem : FileProblem::None;
}

FileProblem readIdentity(const QString& certFile, const QString& keyFile, const QByteArray& passphrase,
                         QSslCertificate& certificate, QSslKey& key)
{
    QList<QSslCertificate> certificates;
    if (const FileProblem problem = readCertificates(certFile, certificates); problem != FileProblem::None)
        return problem;
    // There is a first one: readCertificates() reports an empty list as NotPem.
    certificate = certificates.constFirst();
    QByteArray bytes;
    if (const FileProblem problem = readFile(keyFile.isEmpty() ? certFile : keyFile, bytes);
        problem != FileProblem::None)
        return problem;
    if (!bytes.contains("PRIVATE KEY-----"))
        return FileProblem::NotPem;
    const bool encrypted = bytes.contains("ENCRYPTED") || bytes.contains("Proc-Type: 4,ENCRYPTED");
    if (encrypted && passphrase.isEmpty())
        return FileProblem::NeedsPassphrase;
    // QSslKey must be told the algorithm and is null when the key does not load as that, so each
    // is tried in turn.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(bytes, algorithm, QSsl::Pem, QSsl::PrivateKey, passphrase);
        if (!key.isNull())
            break;
    }
    if (key.isNull())
        return encrypted ? FileProblem::WrongPassphrase : FileProblem::NotPem;
    return keyMatches(certificate, key) ? FileProblem::None : FileProblem::KeyMismatch;
}

bool keyMatches(const QSslCertificate& certificate, const QSslKey& key)
{
    QList<QByteArray> numbers;
    bigNumbers(certificate.publicKey().toDer(), numbers);
    const QByteArray secret = key.toDer();
    return std::any_of(numbers.cbegin(), numbers.cend(), [&secret](const QByteArray& number) {
        // An all-zero number was stripped to nothing, and contains() is true for an empty array,
        // so it must not count as a match.
        return !number.isEmpty() && secret.contains(number);
    });
}

} // namespace brontel::net::tls
