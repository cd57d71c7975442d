/*
 * Works out the head and body a request has on the wire, without sending anything. sentRequest()
 * copies the headers, settles an upload's length and fills in defaults; then HTTP/2 goes through
 * http2Fields(), while HTTP/1.1 may gain Host and a form content type. tunnelRequest() builds the
 * separate CONNECT request, and rawRequest() writes a finished request as text. Added lines mostly
 * go at the end, so the order of the calls decides the order of the lines.
 */
#include "core/wire/WireHead.h"

#include <QHostAddress>

#include <algorithm>
#include <iterator>

namespace brontel::wire {

namespace {

using exchange::HeaderList;

// The encodings the network layer announces when the request names none:
// those the toolkit's build can decode.
constexpr char kAcceptEncoding[] = "zstd, br, gzip, deflate";

// Header names are compared without regard to case, so "host" and "Host" are one name to every
// lookup and removal here.
bool isNamed(const QPair<QByteArray, QByteArray>& line, const char* name)
{
    return line.first.compare(name, Qt::CaseInsensitive) == 0;
}

qsizetype indexOf(const HeaderList& lines, const char* name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isNamed(lines.at(i), name))
            return i;
    }
    return -1;
}

// The value of the first line named `name`; empty when there is none.
QByteArray valueOf(const HeaderList& lines, const char* name)
{
    const qsizetype at = indexOf(lines, name);
    return at < 0 ? QByteArray() : lines.at(at).second;
}

// Setting a line drops every line of that name and appends the new one.
void setLine(HeaderList& lines, const char* name, const QByteArray& value)
{
    lines.removeIf([name](const auto& line) { return isNamed(line, name); });
    lines.append({QByteArray(name), value});
}

// Only the first line of the name is asked. If it is empty, setLine() drops every line of that
// name and the default goes to the end.
void setDefault(HeaderList& lines, const char* name, const QByteArray& value)
{
    if (valueOf(lines, name).isEmpty())
        setLine(lines, name, value);
}

// An upload's length: a Content-Length of the request's own stands when
// the network layer reads it as a length (an unsigned number, spaces and a
// "+" allowed, "-0" not) no larger than the body. Over HTTP/1.1 the body
// is cut to it; over HTTP/2 the whole body goes in its frames, whatever
// the line says.
void settleLength(HeaderList& lines, QByteArray& body, qint64 whole, Version version)
{
    // When only the first part of the body is held, the limit is still the whole size, not the
    // number of bytes at hand.
    const qint64 size = whole >= 0 ? whole : body.size();
    const qsizetype at = indexOf(lines, "Content-Length");
    if (at >= 0) {
        bool ok = false;
        const qulonglong given = lines.at(at).second.toULongLong(&ok);
        // With a 10-byte body, a given 4 stands and cuts an HTTP/1.1 body to 4 bytes; 12 is
        // replaced by 10. If 100 of 1000 bytes are held, a given 500 stands and nothing is cut.
        if (ok && given <= qulonglong(size)) {
            if (version == Version::Http1 && given < qulonglong(body.size()))
                body.truncate(qsizetype(given));
            return;
        }
    }
    setLine(lines, "Content-Length", QByteArray::number(size));
}

// The authority as HTTP/2 writes it: an IPv6 zone percent-encoded, as in a URL.
QByteArray http2Authority(const QUrl& url)
{
    QByteArray value = hostValue(url);
    const qsizetype zone = value.indexOf('%');
    // hostValue() brackets only IPv6 addresses, so a "%" in a bracketed value starts a zone:
    // "[fe80::1%eth0]" becomes "[fe80::1%25eth0]".
    if (zone >= 0 && value.startsWith('['))
        value.insert(zone + 1, "25");
    return value;
}

// The request's lines as HTTP/2 header fields.
HeaderList http2Fields(const Handed& handed, const QByteArray& target, const HeaderList& lines)
{
    // HTTP/2 does not allow connection-specific fields, so the Connection default from
    // sentRequest() is dropped again here. :authority, taken from the URL, replaces even a Host
    // line the request set itself.
    static const char* const kLeftOut[] = {"connection", "host", "keep-alive", "proxy-connection",
                                           "transfer-encoding"};
    HeaderList fields = {{":authority", http2Authority(handed.url)},
                         {":method", handed.method},
                         {":path", target},
                         {":scheme", handed.url.scheme().toLatin1()}};
    for (const auto& line : lines) {
        const bool leftOut = std::any_of(std::begin(kLeftOut), std::end(kLeftOut),
                                         [&line](const char* name) { return isNamed(line, name); });
        // HTTP/2 requires field names in lower case.
        if (!leftOut)
            fields.append({line.first.toLower(), line.second});
    }
    return fields;
}

} // namespace

QByteArray requestTarget(const QUrl& url)
{
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded |
                                   QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QUrl copy = url;
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

QByteArray hostValue(const QUrl& url)
{
    const QString host = url.host();
    QByteArray value;
    QHostAddress address;
    // Addresses are kept away from toAce(), which is meant for domain names.
    if (address.setAddress(host))
        value = address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + host.toLatin1() + ']' : host.toLatin1();
    else
        value = QUrl::toAce(host);
    if (url.port() != -1)
        value += ':' + QByteArray::number(url.port());
    return value;
}

QByteArray acceptLanguage(const QString& localeName)
{
    QString name = localeName;
    // Done before the prefix test below, which would otherwise miss "en_GB".
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (name == QLatin1String("C"))
        return "en,*";
    if (name.startsWith(QLatin1String("en-")))
        return name.toLatin1() + ",*";
    return name.toLatin1() + ",en,*";
}

exchange::SentRequest tunnelRequest(const Handed& handed)
{
    exchange::SentRequest tunnel;
    tunnel.method = "CONNECT";
    QUrl authority = handed.url;
    authority.setPort(handed.url.port(443));
    tunnel.target = hostValue(authority);
    tunnel.version = "HTTP/1.1";
    // Unsetting the port makes the second hostValue() call return the bare host for the Host line.
    authority.setPort(-1);
    tunnel.lines = {{"Proxy-Connection", "keep-alive"}, {"Host", hostValue(authority)}};
    // Unlike in sentRequest(), a missing or empty User-Agent gets no default.
    const QByteArray agent = valueOf(handed.headers, "User-Agent");
    if (!agent.isEmpty())
        tunnel.lines.append({"User-Agent", agent});
    return tunnel;
}

exchange::SentRequest sentRequest(const Handed& handed, Version version)
{
    exchange::SentRequest sent;
    sent.method = handed.method;
    sent.target = requestTarget(handed.url);
    // An https request keeps the path form even with a proxy, since it travels inside the tunnel.
    if (handed.httpProxy && handed.url.scheme() == QLatin1String("http")) {
        // The proxy is told the whole URL.
        QUrl authority = handed.url;
        authority.setPath(QString());
        authority.setQuery(QString());
        authority.setFragment(QString());
        authority.setUserInfo(QString());
        sent.target = authority.toEncoded(QUrl::FullyEncoded) + sent.target;
    }
    sent.version = version == Version::Http2 ? "HTTP/2" : "HTTP/1.1";
    HeaderList lines = handed.headers;
    // Runs before the defaults so that an added Content-Length stands ahead of them.
    if (handed.upload) {
        sent.body = handed.body;
        sent.bodySize = handed.bodySize;
        settleLength(lines, sent.body, handed.bodySize, version);
    }
    setDefault(lines, "Connection", "Keep-Alive");
    setDefault(lines, "Accept-Encoding", kAcceptEncoding);
    setDefault(lines, "Accept-Language", acceptLanguage(handed.localeName));
    setDefault(lines, "User-Agent", "Mozilla/5.0");
    // Returns before the HTTP/1.1 additions, so neither the Host line nor the default form type is
    // added.
    if (version == Version::Http2) {
        sent.lines = http2Fields(handed, sent.target, lines);
        return sent;
    }
    if (valueOf(lines, "Host").isEmpty())
        lines.prepend({QByteArray("Host"), hostValue(handed.url)});
    // Tests the body as handed over, not the one settleLength() may have cut. An empty POST upload
    // to "/a?q=1" gets the type; one to "/a" does not.
    const bool formDefault = handed.method == "POST" && handed.upload && valueOf(lines, "Content-Type").isEmpty() &&
                             (!handed.body.isEmpty() || handed.url.hasQuery());
    if (formDefault)
        lines.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    sent.lines = std::move(lines);
    return sent;
}

// An HTTP/2 request is written the same way, with lines such as ":method: GET": a readable form,
// not the bytes of its frames. An empty version is written as HTTP/1.1.
QByteArray rawRequest(const exchange::SentRequest& request)
{
    QByteArray raw = request.method + ' ' + request.target + ' ' +
                     (request.version.isEmpty() ? QByteArray("HTTP/1.1") : request.version) + "\r\n";
    for (const auto& [name, value] : request.lines)
        raw += name + ": " + value + "\r\n";
    raw += "\r\n";
    raw += request.body;
    return raw;
}

} // namespace brontel::wire
