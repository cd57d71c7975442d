#include "core/net/ExchangeRecorder.h"

#include <QNetworkReply>
#include <QSslCipher>
#include <QSslConfiguration>

namespace brontel::net {

QByteArray reasonBytes(const QNetworkReply* reply)
{
    // The toolkit hands the phrase over as text read as Latin-1: its bytes
    // come back whole from that text.
    const QVariant phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
    if (phrase.typeId() == QMetaType::QString)
        return phrase.toString().toLatin1();
    return phrase.toByteArray();
}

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

exchange::HeaderList receivedLines(const QNetworkReply* reply)
{
    exchange::HeaderList lines;
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        if (!value.contains('\n')) {
            lines.append({name, value});
            continue;
        }
        for (const QByteArray& line : value.split('\n'))
            lines.append({name, line});
    }
    return lines;
}

ExchangeRecorder::ExchangeRecorder(QObject* parent) : QObject(parent) {}

bool ExchangeRecorder::watching() const
{
    return m_reply && sender() == m_reply;
}

void ExchangeRecorder::begin(QNetworkReply* reply, wire::Handed handed, bool verifyPeer)
{
    m_clock.start();
    m_offsetUs = 0;
    m_exchange = exchange::Exchange();
    m_exchange.recorded = true;
    m_exchange.verifyPeer = verifyPeer;
    startHop(reply->url(), {}, {});
    watch(reply, std::move(handed));
}

void ExchangeRecorder::follow(QNetworkReply* reply, wire::Handed handed, const QList<QByteArray>& heldBack,
                              const QList<QByteArray>& bodyLines)
{
    closeHop();
    startHop(reply->url(), heldBack, bodyLines);
    watch(reply, std::move(handed));
}

void ExchangeRecorder::resume(exchange::Exchange previous, QNetworkReply* reply, wire::Handed handed,
                              const QList<QByteArray>& heldBack, const QList<QByteArray>& bodyLines)
{
    m_exchange = std::move(previous);
    m_exchange.outcome = exchange::Outcome::Completed;
    m_exchange.error.clear();
    m_exchange.redirectStop = exchange::RedirectStop::None;
    m_exchange.unfollowed.clear();
    // The clock goes on from the end of the last hop.
    m_clock.start();
    m_offsetUs = std::max<qint64>(0, hop().endUs);
    startHop(reply->url(), heldBack, bodyLines);
    watch(reply, std::move(handed));
}

void ExchangeRecorder::startHop(const QUrl& url, const QList<QByteArray>& heldBack,
                                const QList<QByteArray>& bodyLines)
{
    exchange::Hop next;
    next.url = url;
    next.startUs = now();
    next.heldBack = heldBack;
    next.bodyLines = bodyLines;
    m_exchange.hops.append(next);
}

void ExchangeRecorder::watch(QNetworkReply* reply, wire::Handed handed)
{
    if (m_reply)
        m_reply->disconnect(this);
    m_reply = reply;
    m_handed = std::move(handed);
    // Every signal arrives from the network thread through the event loop:
    // the times are when this thread heard of each moment.
    connect(reply, &QNetworkReply::socketStartedConnecting, this, &ExchangeRecorder::onConnecting);
    connect(reply, &QNetworkReply::encrypted, this, &ExchangeRecorder::onEncrypted);
    connect(reply, &QNetworkReply::requestSent, this, &ExchangeRecorder::onSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ExchangeRecorder::onHead);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sentBytes, qint64) {
        if (watching())
            hop().bodyBytesSent = sentBytes;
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
    if (hop().firstByteUs < 0)
        hop().firstByteUs = now();
    takeHead();
    // A connection used again reports no handshake: its session is the one
    // the reply's configuration holds now.
    takeTls();
}

// The answer's status line and header lines, as the reply holds them now.
void ExchangeRecorder::takeHead()
{
    exchange::Hop& current = hop();
    current.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    current.reason = reasonBytes(m_reply);
    current.location = m_reply->rawHeader("Location");
    current.http2 = m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    current.answerLines = receivedLines(m_reply);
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

// The hop that runs is over: its end, and its request as it went, in the
// version its answer came in. Plain HTTP is always 1.1; over TLS the
// version is known once its answer came (unknown otherwise: its lines are
// shown as HTTP/1.1 would carry them).
void ExchangeRecorder::closeHop()
{
    exchange::Hop& current = hop();
    if (current.endUs < 0)
        current.endUs = now();
    // A handshake that ended this hop (its certificate refused) still shows
    // who answered; a hop that got no connection of its own shows nothing.
    if (!current.hasTls && current.connectingUs >= 0 && m_reply)
        takeTls();
    const bool http2 = current.isHttps() && current.status != 0 && current.http2;
    current.request = wire::sentRequest(m_handed, http2 ? wire::Version::Http2 : wire::Version::Http1);
    current.http2Avoided = m_handed.http2Avoided;
    current.proxy = m_handed.proxy;
    if (m_handed.httpProxy && current.isHttps())
        current.tunnel = wire::tunnelRequest(m_handed);
    if (current.isHttps() && current.status == 0)
        current.request.version.clear();
}

exchange::Exchange ExchangeRecorder::end(QNetworkReply* reply)
{
    if (reply != m_reply)
        return exchange::Exchange();
    // The last answer as the reply holds it at its end: the response value
    // reads its status and lines from here.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        takeHead();
    closeHop();
    reply->disconnect(this);
    m_handed = wire::Handed();
    m_reply = nullptr;
    exchange::Exchange out = std::move(m_exchange);
    m_exchange = exchange::Exchange();
    return out;
}

} // namespace brontel::net
