#include "core/net/ExchangeRecorder.h"

#include <QNetworkReply>
#include <QSslCipher>
#include <QSslConfiguration>

namespace brontel::net {

namespace {

QString protocolName(QSsl::SslProtocol protocol)
{
    switch (protocol) {
    case QSsl::TlsV1_2:
        return QStringLiteral("TLS 1.2");
    case QSsl::TlsV1_3:
        return QStringLiteral("TLS 1.3");
    case QSsl::DtlsV1_2:
        return QStringLiteral("DTLS 1.2");
    default:
        return QString(); // older versions the toolkit no longer names

    }
}

} // namespace

ExchangeRecorder::ExchangeRecorder(QObject* parent) : QObject(parent) {}

bool ExchangeRecorder::watching() const
{
    return m_reply && sender() == m_reply;
}

void ExchangeRecorder::begin(QNetworkReply* reply, wire::Handed handed, bool verifyPeer)
{
    m_clock.start();
    m_reply = reply;
    m_exchange = exchange::Exchange();
    m_exchange.recorded = true;
    m_handed = std::move(handed);
    m_exchange.verifyPeer = verifyPeer;
    exchange::Hop first;
    first.url = reply->url();
    m_exchange.hops.append(first);
    // Every signal arrives from the network thread through the event loop:
    // the times are when this thread heard of each moment.
    connect(reply, &QNetworkReply::socketStartedConnecting, this, &ExchangeRecorder::onConnecting);
    connect(reply, &QNetworkReply::encrypted, this, &ExchangeRecorder::onEncrypted);
    connect(reply, &QNetworkReply::requestSent, this, &ExchangeRecorder::onSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ExchangeRecorder::onHead);
    connect(reply, &QNetworkReply::redirected, this, &ExchangeRecorder::onRedirected);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sentBytes, qint64) {
        if (watching())
            m_exchange.bodyBytesSent = sentBytes;
    });
}

void ExchangeRecorder::onConnecting()
{
    if (watching() && hop().connectingUs < 0)
        hop().connectingUs = now();
}

void ExchangeRecorder::onEncrypted()
{
    if (!watching())
        return;
    if (hop().encryptedUs < 0)
        hop().encryptedUs = now();
    takeTls();
}

void ExchangeRecorder::onSent()
{
    if (watching() && hop().sentUs < 0)
        hop().sentUs = now();
}

void ExchangeRecorder::onHead()
{
    if (!watching())
        return;
    exchange::Hop& current = hop();
    if (current.firstByteUs < 0)
        current.firstByteUs = now();
    current.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    current.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    current.location = m_reply->rawHeader("Location");
    current.http2 = m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    // A connection used again reports no handshake: its session is the one
    // the reply's configuration holds now.
    takeTls();
}

void ExchangeRecorder::onRedirected(const QUrl& url)
{
    if (!watching())
        return;
    const qint64 at = now();
    hop().endUs = at;
    exchange::Hop next;
    next.url = url;
    next.startUs = at;
    m_exchange.hops.append(next);
}

void ExchangeRecorder::takeTls()
{
    exchange::Hop& current = hop();
    if (!current.isHttps())
        return;
    const QSslConfiguration ssl = m_reply->sslConfiguration();
    if (ssl.sessionProtocol() == QSsl::UnknownProtocol && ssl.peerCertificateChain().isEmpty())
        return;
    current.hasTls = true;
    current.tls.protocol = protocolName(ssl.sessionProtocol());
    current.tls.cipher = ssl.sessionCipher().name();
    current.tls.chain = ssl.peerCertificateChain();
}

exchange::Exchange ExchangeRecorder::end(QNetworkReply* reply)
{
    if (reply != m_reply)
        return exchange::Exchange();
    reply->disconnect(this);
    exchange::Hop& last = hop();
    last.endUs = now();
    // A handshake that ended this hop (its certificate refused) still shows
    // who answered; a hop that got no connection of its own shows nothing.
    if (!last.hasTls && last.connectingUs >= 0)
        takeTls();
    // The version the first request went in: plain HTTP is always 1.1; over
    // TLS it is known once its answer came (unknown otherwise: its lines are
    // shown as HTTP/1.1 would carry them).
    const exchange::Hop& first = m_exchange.hops.constFirst();
    const bool http2 = first.isHttps() && first.status != 0 && first.http2;
    m_exchange.request = wire::sentRequest(m_handed, http2 ? wire::Version::Http2 : wire::Version::Http1);
    if (first.isHttps() && first.status == 0)
        m_exchange.request.version.clear();
    m_handed = wire::Handed();
    m_reply = nullptr;
    exchange::Exchange out = std::move(m_exchange);
    m_exchange = exchange::Exchange();
    return out;
}

} // namespace brontel::net
