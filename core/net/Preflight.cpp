#include "core/net/Preflight.h"

#include "core/dispatch/RequestRules.h"
#include "core/net/TlsFiles.h"

#include <QFileInfo>

namespace brontel::net {

namespace {

Unsendable fromFileProblem(tls::FileProblem problem, const QString& path)
{
    switch (problem) {
    case tls::FileProblem::None:
        return {};
    case tls::FileProblem::Unreadable:
        return {Unsendable::Unreadable, path};
    case tls::FileProblem::NotPem:
        return {Unsendable::NotPem, path};
    case tls::FileProblem::KeyMismatch:
        return {Unsendable::KeyMismatch, path};
    case tls::FileProblem::NeedsPassphrase:
        return {Unsendable::NeedsPassphrase, path};
    case tls::FileProblem::WrongPassphrase:
        return {Unsendable::WrongPassphrase, path};
    case tls::FileProblem::PublicKeyUnreadable:
        return {Unsendable::PublicKey, path};
    }
    return {};
}

} // namespace

Unsendable preflight(const Request& request)
{
    const QString scheme = request.url.scheme().toLower();
    const bool http = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // An http URL that does not parse (a placeholder left in its host) is
    // no other scheme: it is named as it was given.
    if (http && !request.url.isValid())
        return {Unsendable::BadUrl, QString()};
    if (!dispatch::isHttpScheme(request.url.toString()))
        return {Unsendable::Scheme, request.url.scheme()};
    if (!request.bodyFile.isEmpty() && !QFileInfo(request.bodyFile).isReadable())
        return {Unsendable::BodyFile, request.bodyFile};
    for (const multipart::Part& part : request.form) {
        const QFileInfo file(part.value);
        if (request.sendsForm && part.file && (!file.isReadable() || file.isDir()))
            return {Unsendable::FormFile, part.value};
    }
    const RequestOptions& o = request.options;
    if (o.connectTimeoutMs < 0 || o.totalTimeoutMs < 0)
        return {Unsendable::TimeLimit, QString()};
    if (o.proxy == RequestOptions::Proxy::Given && !options::proxyUrl(o.proxyUrl).isValid())
        return {Unsendable::ProxyUrl, o.proxyUrl};
    if (!o.caFile.isEmpty()) {
        QList<QSslCertificate> authorities;
        if (const Unsendable problem =
                fromFileProblem(tls::readCertificates(o.caFile, authorities), o.caFile))
            return problem;
    }
    // A client certificate goes only in a TLS handshake: a plain request
    // neither opens its key nor asks for its passphrase.
    if (o.certFile.isEmpty() || request.url.scheme() != QLatin1String("https"))
        return {};
    const QString keyFile = o.keyFile.isEmpty() ? o.certFile : o.keyFile;
    QSslCertificate certificate;
    QSslKey key;
    const tls::FileProblem problem =
        tls::readIdentity(o.certFile, o.keyFile, request.keyPassphrase, certificate, key);
    // The certificate file is named for what is wrong with it, the key's
    // for what is wrong with the key.
    const bool aboutKey = problem == tls::FileProblem::KeyMismatch ||
                          problem == tls::FileProblem::WrongPassphrase ||
                          problem == tls::FileProblem::NeedsPassphrase;
    return fromFileProblem(problem, aboutKey ? keyFile : o.certFile);
}

} // namespace brontel::net
