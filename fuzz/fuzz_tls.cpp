// Certificate and key files of any bytes, as the client certificate's
// checks read them: the certificates, whether their public keys decode,
// the key (plain or with a passphrase), and whether it pairs with each.
#include "core/net/TlsFiles.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

using namespace brontel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_tls";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    certificates += QSslCertificate::fromData(bytes, QSsl::Der);
    QList<QSslKey> keys;
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        for (const QSsl::EncodingFormat format : {QSsl::Pem, QSsl::Der}) {
            const QSslKey key(bytes, algorithm, format, QSsl::PrivateKey, "pass");
            if (!key.isNull())
                keys << key;
        }
    }
    for (const QSslCertificate& certificate : std::as_const(certificates)) {
        if (!net::tls::publicKeyReadable(certificate))
            continue;
        net::tls::publicKeyOf(certificate);
        for (const QSslKey& key : std::as_const(keys))
            net::tls::keyMatches(certificate, key);
        net::tls::keyMatches(certificate, QSslKey());
    }
    return 0;
}
