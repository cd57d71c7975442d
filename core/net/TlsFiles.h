#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

namespace brontel::net::tls {

// What is wrong with a certificate or key file a request names.
enum class FileProblem {
    None,
    Unreadable,          // cannot be read
    NotPem,              // holds no PEM certificate (or key)
    NeedsPassphrase,     // the key is encrypted and no passphrase was given
    WrongPassphrase,     // the passphrase does not open it
    KeyMismatch,         // the key is not the certificate's
    PublicKeyUnreadable, // the certificate's own public key does not decode
};

// The certificates of a PEM file (a CA file may hold several).
FileProblem readCertificates(const QString& path, QList<QSslCertificate>& certificates);

// A client's certificate and key: the first certificate of `certFile`,
// the key from `keyFile` (or from `certFile` when empty), opened with
// `passphrase` when it is encrypted. The key must be the certificate's.
FileProblem readIdentity(const QString& certFile, const QString& keyFile, const QByteArray& passphrase,
                         QSslCertificate& certificate, QSslKey& key);

// The public key a certificate holds, read from its DER; null when it does
// not decode (or is of an algorithm the toolkit does not read).
QSslKey publicKeyOf(const QSslCertificate& certificate);
// Whether the certificate's public key decodes: false for a key of RSA, EC
// or DSA whose numbers are broken.
bool publicKeyReadable(const QSslCertificate& certificate);

// Whether the system holds trusted root certificates where the TLS library
// looks for them (a bundle file or a folder of them, as Linux and the BSDs
// keep them): on a bare system none are there, and no HTTPS server can be
// verified. setSystemStorePlaces() points the check elsewhere (tests); an
// empty list points it back.
bool systemStoreHasRoots();
void setSystemStorePlaces(const QStringList& places);

// Whether `key` (a private key) belongs with `certificate`: its public
// numbers (an RSA modulus, an EC point) are in the private key.
bool keyMatches(const QSslCertificate& certificate, const QSslKey& key);

} // namespace brontel::net::tls
