#include "core/net/NetworkRequest.h"

#include "core/dispatch/RequestRules.h"
#include "core/net/FormDevice.h"
#include "core/net/Outgoing.h"
#include "core/net/TlsFiles.h"

#include <QFile>
#include <QLocale>
#include <QSslConfiguration>

namespace brontel::net {

namespace {

// The bytes of a file body the exchange page shows: its first part, read at
// once (the rest goes out as it is read).
constexpr qint64 kFileHeadBytes = 64 * 1024;

} // namespace

QNetworkRequest networkRequest(const Request& request)
{
    QNetworkRequest out(request.url);
    // Every redirect is followed here, a reply a hop, so each hop's request
    // is the one shown and no typed credential goes to another origin.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // No cookie store adds or replaces cookies behind the user's back: the
    // Cookie line goes as typed, and Set-Cookie answers are only shown.
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A compressed body is judged by what it inflates to, as any body, at
    // the body limit: the toolkit's own check would end a large one (a
    // bomb, or a real body that compresses well) with words of its own.
    out.setDecompressedSafetyCheckThreshold(-1);
    out.setRawHeader("User-Agent", "Corvantis-HTTP/1.0");
    for (const auto& [name, value] : request.headers)
        out.setRawHeader(name, value);
    using Version = RequestOptions::Version;
    if (needsHttp1(request.headers) || request.options.version == Version::Http1)
        out.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    else if (request.options.version == Version::Http2)
        out.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    // HTTP/2 only over plain http: spoken from the first byte, as curl's
    // prior knowledge does (over TLS it is offered, and the server chooses).
    if (request.options.version == Version::Http2 && !needsHttp1(request.headers) &&
        request.url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        out.setAttribute(QNetworkRequest::Http2DirectAttribute, true);
    if (!request.options.caFile.isEmpty() || !request.options.certFile.isEmpty()) {
        // The files were read and checked before the send; read again here.
        QSslConfiguration ssl = out.sslConfiguration();
        QList<QSslCertificate> authorities;
        if (tls::readCertificates(request.options.caFile, authorities) == tls::FileProblem::None)
            ssl.addCaCertificates(authorities);
        QSslCertificate certificate;
        QSslKey key;
        if (!request.options.certFile.isEmpty() &&
            tls::readIdentity(request.options.certFile, request.options.keyFile, request.keyPassphrase,
                              certificate, key) == tls::FileProblem::None) {
            ssl.setLocalCertificate(certificate);
            ssl.setPrivateKey(key);
        }
        out.setSslConfiguration(ssl);
    }
    if (request.insecure) {
        QSslConfiguration ssl = out.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        out.setSslConfiguration(ssl);
        // The manager keeps connections open and hands them to later
        // requests for the same host and port, whatever their verification
        // mode; the name to verify is part of what it matches them by.
        // Naming it here puts unverified requests in connection pools of
        // their own, so a connection opened without verification is never
        // reused for a request that asks for it. Each hop is a request of
        // its own, named after its own host.
        out.setPeerVerifyName(request.url.host());
    }
    return out;
}

QNetworkProxy proxyFor(const QUrl& url)
{
    return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
}

QNetworkProxy proxyOf(const RequestOptions& options)
{
    if (options.proxy == RequestOptions::Proxy::None)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    if (options.proxy == RequestOptions::Proxy::Environment)
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    const QUrl url = options::proxyUrl(options.proxyUrl);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()));
    if (!options.proxyUser.isEmpty()) {
        const qsizetype colon = options.proxyUser.indexOf(u':');
        proxy.setUser(colon < 0 ? options.proxyUser : options.proxyUser.left(colon));
        proxy.setPassword(colon < 0 ? QString() : options.proxyUser.mid(colon + 1));
    } else if (!url.userName().isEmpty()) {
        proxy.setUser(url.userName(QUrl::FullyDecoded));
        proxy.setPassword(url.password(QUrl::FullyDecoded));
    }
    return proxy;
}

std::unique_ptr<QIODevice> bodyDevice(const Request& request)
{
    if (request.sendsForm)
        return std::make_unique<FormDevice>(request.form, request.boundary);
    if (!request.bodyFile.isEmpty())
        return std::make_unique<QFile>(request.bodyFile);
    return nullptr;
}

wire::Handed handedOf(const QNetworkRequest& out, const Request& request)
{
    wire::Handed handed;
    handed.method = request.method.toUtf8();
    handed.url = out.url();
    for (const QByteArray& name : out.rawHeaderList())
        handed.headers.append({name, out.rawHeader(name)});
    handed.upload = !dispatch::hasNoBody(request.method);
    handed.http2Avoided = needsHttp1(request.headers) && request.url.scheme() == QLatin1String("https");
    const QNetworkProxy proxy = request.options.proxy == RequestOptions::Proxy::Environment
                                    ? proxyFor(out.url())
                                    : proxyOf(request.options);
    if (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::Socks5Proxy) {
        // Named without its user and password.
        handed.httpProxy = proxy.type() == QNetworkProxy::HttpProxy;
        QUrl name;
        name.setScheme(handed.httpProxy ? QStringLiteral("http") : QStringLiteral("socks5"));
        name.setHost(proxy.hostName());
        name.setPort(proxy.port());
        handed.proxy = name.toString();
    }
    if (handed.upload) {
        if (const std::unique_ptr<QIODevice> device = bodyDevice(request)) {
            if (device->open(QIODevice::ReadOnly)) {
                handed.body = device->read(kFileHeadBytes);
                handed.bodySize = device->size();
            }
        } else {
            handed.body = request.body;
        }
    }
    handed.localeName = QLocale::system().name();
    return handed;
}

} // namespace brontel::net
