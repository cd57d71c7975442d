#include "core/net/TlsFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// One DER value: its tag and where its content lies in the buffer.
struct Tlv
{
    quint8 tag = 0;
    qsizetype start = 0; // where the value (its tag) begins
    qsizetype content = 0;
    qsizetype end = 0;
};

// The value at `at` in `der`, when it is whole within `limit`.
bool readTlv(const QByteArray& der, qsizetype at, qsizetype limit, Tlv& out)
{
    if (at + 2 > limit)
        return false;
    out.tag = quint8(der.at(at));
    qsizetype length = quint8(der.at(at + 1));
    qsizetype head = 2;
    if (length & 0x80) {
        const int bytes = int(length & 0x7f);
        if (bytes < 1 || bytes > 4 || at + 2 + bytes > limit)
            return false;
        length = 0;
        for (int i = 0; i < bytes; ++i)
            length = (length << 8) | quint8(der.at(at + 2 + i));
        head += bytes;
    }
    if (length < 0 || at + head + length > limit)
        return false;
    out = {out.tag, at, at + head, at + head + length};
    return true;
}

// A certificate's SubjectPublicKeyInfo, whole, as its DER holds it:
// Certificate { TBSCertificate { [0] version?, serial, signature, issuer,
// validity, subject, subjectPublicKeyInfo, ... }, ... }.
QByteArray publicKeyInfo(const QByteArray& der)
{
    Tlv certificate;
    Tlv tbs;
    if (!readTlv(der, 0, der.size(), certificate) || certificate.tag != 0x30 ||
        !readTlv(der, certificate.content, certificate.end, tbs) || tbs.tag != 0x30)
        return QByteArray();
    Tlv field;
    qsizetype at = tbs.content;
    if (!readTlv(der, at, tbs.end, field))
        return QByteArray();
    if (field.tag == 0xa0)
        at = field.end; // the version
    // The serial, the signature's algorithm, the issuer, the validity and
    // the subject come before it.
    for (int skip = 0; skip < 5; ++skip) {
        if (!readTlv(der, at, tbs.end, field))
            return QByteArray();
        at = field.end;
    }
    if (!readTlv(der, at, tbs.end, field) || field.tag != 0x30)
        return QByteArray();
    return der.mid(field.start, field.end - field.start);
}

// The object identifiers of the algorithms whose keys the toolkit reads:
// rsaEncryption, id-ecPublicKey and id-dsa, as DER writes them.
bool readableAlgorithm(const QByteArray& info)
{
    static const QByteArray kRsa = QByteArray::fromHex("06092a864886f70d010101");
    static const QByteArray kEc = QByteArray::fromHex("06072a8648ce3d0201");
    static const QByteArray kDsa = QByteArray::fromHex("06072a8648ce380401");
    Tlv whole;
    Tlv algorithm;
    if (!readTlv(info, 0, info.size(), whole) || !readTlv(info, whole.content, whole.end, algorithm))
        return false;
    const QByteArray identifier = info.mid(algorithm.content, algorithm.end - algorithm.content);
    return identifier.startsWith(kRsa) || identifier.startsWith(kEc) || identifier.startsWith(kDsa);
}

// The public key a SubjectPublicKeyInfo holds, as the toolkit reads it;
// null when it does not decode.
QSslKey keyOfInfo(const QByteArray& info)
{
    if (info.isEmpty())
        return QSslKey();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(info, algorithm, QSsl::Der, QSsl::PublicKey);
        if (!key.isNull())
            return key;
    }
    return QSslKey();
}

FileProblem readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileProblem::Unreadable;
    bytes = file.read(16 * 1024 * 1024);
    return FileProblem::None;
}

// Where the TLS library looks for the system's trusted roots.
QStringList& storePlaces()
{
    static QStringList places = {QStringLiteral("/etc/ssl/certs/ca-certificates.crt"),
                                 QStringLiteral("/etc/pki/tls/certs/ca-bundle.crt"),
                                 QStringLiteral("/etc/ssl/ca-bundle.pem"),
                                 QStringLiteral("/etc/pki/tls/cacert.pem"),
                                 QStringLiteral("/etc/ssl/cert.pem"),
                                 QStringLiteral("/usr/local/share/certs/ca-root-nss.crt"),
                                 QStringLiteral("/etc/ssl/certs"),
                                 QStringLiteral("/etc/pki/tls/certs")};
    return places;
}

} // namespace

bool systemStoreHasRoots()
{
    for (const QString& place : std::as_const(storePlaces())) {
        const QFileInfo info(place);
        if (info.isFile() && info.size() > 0)
            return true;
        // A folder of certificates, by their hashed names ("5ad8a5d6.0").
        if (info.isDir() && !QDir(place).entryList({QStringLiteral("*.0")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

void setSystemStorePlaces(const QStringList& places)
{
    static const QStringList defaults = storePlaces();
    storePlaces() = places.isEmpty() ? defaults : places;
}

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
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(bytes, algorithm, QSsl::Pem, QSsl::PrivateKey, passphrase);
        if (!key.isNull())
            break;
    }
    if (key.isNull())
        return encrypted ? FileProblem::WrongPassphrase : FileProblem::NotPem;
    if (!publicKeyReadable(certificate))
        return FileProblem::PublicKeyUnreadable;
    return keyMatches(certificate, key) ? FileProblem::None : FileProblem::KeyMismatch;
}

QSslKey publicKeyOf(const QSslCertificate& certificate)
{
    // Not QSslCertificate::publicKey(): it reads through a null key when the
    // certificate's own does not decode.
    return keyOfInfo(publicKeyInfo(certificate.toDer()));
}

bool publicKeyReadable(const QSslCertificate& certificate)
{
    // A key of another algorithm (Ed25519, say) is read by the TLS library
    // but not by the toolkit: it is no client key the workbench can pair.
    const QByteArray info = publicKeyInfo(certificate.toDer());
    return !info.isEmpty() && (!keyOfInfo(info).isNull() || !readableAlgorithm(info));
}

bool keyMatches(const QSslCertificate& certificate, const QSslKey& key)
{
    QList<QByteArray> numbers;
    bigNumbers(publicKeyInfo(certificate.toDer()), numbers);
    const QByteArray secret = key.toDer();
    return std::any_of(numbers.cbegin(), numbers.cend(), [&secret](const QByteArray& number) {
        return !number.isEmpty() && secret.contains(number);
    });
}

} // namespace brontel::net::tls
