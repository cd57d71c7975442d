#include "core/har/Har.h"

#include "core/common/Version.h"
#include "core/exchange/Timeline.h"
#include "core/har/Editors.h"
#include "core/har/PostParams.h"
#include "core/har/Reconcile.h"
#include "core/response/BodyKind.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringConverter>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace brontel::har {

namespace {

// An archive's times are numbers of any size: read up to a year.
constexpr double kLongestPhaseMs = 365.0 * 24 * 3600 * 1000;

using exchange::HeaderList;
using exchange::Hop;

// Header bytes as text: UTF-8 when they are, else Latin-1 (every byte a
// character), so nothing is lost either way.
QString headerText(const QByteArray& bytes)
{
    // Bytes that are not UTF-8 decode to U+FFFD, which encodes back differently: a lone E9 comes
    // back as EF BF BD, so the comparison fails and Latin-1 gives "é".
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.toUtf8() == bytes ? utf8 : QString::fromLatin1(bytes);
}

QJsonArray headersJson(const HeaderList& lines)
{
    QJsonArray out;
    for (const auto& [name, value] : lines)
        out.append(QJsonObject{{QStringLiteral("name"), headerText(name)},
                               {QStringLiteral("value"), headerText(value)}});
    return out;
}

QByteArray lineValue(const HeaderList& lines, const QByteArray& name)
{
    // The first line of that name wins, compared without case. A missing line and one with an
    // empty value both come back empty, so callers test isEmpty() and cannot tell them apart.
    for (const auto& [n, v] : lines) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QByteArray();
}

// A body as text when the charset its type declares (UTF-8 when none)
// gives its bytes back exactly; else base64. Only a declared charset: the
// reader has nothing else to encode the text back with.
void putBody(QJsonObject& into, const QByteArray& body, const QByteArray& contentType,
             const QString& encodingKey)
{
    const QByteArray charset = response::declaredCharset(contentType);
    if (response::isUtf8(charset)) {
        const QString text = QString::fromUtf8(body);
        if (text.toUtf8() == body) {
            into.insert(QStringLiteral("text"), text);
            return;
        }
    } else {
        // A charset Qt has no converter for leaves both objects invalid, and the body falls
        // through to base64 below.
        QStringDecoder decoder(charset.constData());
        QStringEncoder encoder(charset.constData());
        if (decoder.isValid() && encoder.isValid()) {
            const QString text = decoder.decode(body);
            const QByteArray back = encoder.encode(text);
            // Both tests are needed: the decoder must report no error, and encoding the text again
            // must give the same bytes, since takeBody() rebuilds the body in just that way.
            if (!decoder.hasError() && back == body) {
                into.insert(QStringLiteral("text"), text);
                return;
            }
        }
    }
    // Base64 is plain ASCII, so Latin-1 carries it unchanged. The key beside it is what tells
    // takeBody() to decode; without it the base64 letters would be taken for the body itself.
    into.insert(QStringLiteral("text"), QString::fromLatin1(body.toBase64()));
    into.insert(encodingKey, QStringLiteral("base64"));
}

QByteArray takeBody(const QJsonObject& from, const QString& encodingKey)
{
    // The reverse of putBody(). It relies on "mimeType" standing in the same object, as the
    // charset is read from there. A missing "text" gives an empty body.
    const QString text = from.value(QStringLiteral("text")).toString();
    if (from.value(encodingKey).toString() == QLatin1String("base64"))
        return QByteArray::fromBase64(text.toLatin1());
    // Text is the body decoded in its charset: encoded back in the same.
    const QByteArray charset =
        response::declaredCharset(from.value(QStringLiteral("mimeType")).toString().toUtf8());
    if (!response::isUtf8(charset)) {
        QStringEncoder encoder(charset.constData());
        if (encoder.isValid())
            return encoder.encode(text);
    }
    // Reached for UTF-8, and also for a declared charset Qt cannot encode.
    return text.toUtf8();
}

double ms(qint64 us)
{
    // A negative value is the mark for "did not happen" and stays -1 instead of being scaled to
    // -0.001. 12345 gives 12.345.
    return us < 0 ? -1 : double(us) / 1000.0;
}

// A hop's phases as the exchange page draws them (exchange::timeline),
// summed by kind; a phase that did not happen is -1 (blocked, connect) or 0.
QJsonObject timingsJson(const QList<exchange::Phase>& phases)
{
    using exchange::Phase;
    // Indexed by Phase::Kind, so the starting values follow the enum's order: Queued and Connect
    // begin as -1, Send, Wait and Receive as 0. Reordering the enum would put times under the
    // wrong keys.
    qint64 spent[Phase::Receive + 1] = {-1, -1, 0, 0, 0};
    // The -1 is lifted to 0 before adding, or a phase of 100 µs would count as 99. Queued 0–100,
    // Connect 100–300, Wait 300–900 and Receive 900–1000 give blocked 0.1, connect 0.2, send 0,
    // wait 0.6 and receive 0.1.
    for (const Phase& phase : phases)
        spent[phase.kind] = std::max<qint64>(0, spent[phase.kind]) + (phase.toUs - phase.fromUs);
    // The network layer reports no moment between the name lookup, the TCP
    // connection and the TLS handshake: all three are in "connect".
    return QJsonObject{{QStringLiteral("blocked"), ms(spent[Phase::Queued])},
                       {QStringLiteral("dns"), -1},
                       {QStringLiteral("connect"), ms(spent[Phase::Connect])},
                       {QStringLiteral("ssl"), -1},
                       {QStringLiteral("send"), ms(spent[Phase::Send])},
                       {QStringLiteral("wait"), ms(spent[Phase::Wait])},
                       {QStringLiteral("receive"), ms(spent[Phase::Receive])}};
}

double totalOf(const QJsonObject& timings)
{
    // A -1 counts as 0, so a hop on a reused connection does not lose a millisecond. "dns" and
    // "ssl" are left out because their time is already within "connect". For phases of 0.1, 0.2,
    // 0, 0.6 and 0.1 the total is 1.0.
    double total = 0;
    for (const char* key : {"blocked", "connect", "send", "wait", "receive"})
        total += std::max(0.0, timings.value(QLatin1String(key)).toDouble());
    return total;
}

QJsonObject requestJson(const Hop& hop)
{
    // The body's size is the whole one, even when just its first part was kept. A headersSize of
    // -1 is the format's way to say it is not known.
    const exchange::SentRequest& sent = hop.request;
    QJsonArray query;
    for (const auto& [name, value] : QUrlQuery(hop.url).queryItems(QUrl::FullyDecoded))
        query.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    QJsonObject request{{QStringLiteral("method"), QString::fromLatin1(sent.method)},
                        {QStringLiteral("url"), QString::fromUtf8(hop.url.toEncoded())},
                        {QStringLiteral("httpVersion"), sent.version.isEmpty()
                                                            ? QStringLiteral("HTTP/1.1")
                                                            : QString::fromLatin1(sent.version)},
                        {QStringLiteral("cookies"), QJsonArray()},
                        {QStringLiteral("headers"), headersJson(sent.lines)},
                        {QStringLiteral("queryString"), query},
                        {QStringLiteral("headersSize"), -1},
                        {QStringLiteral("bodySize"), sent.wholeBodySize()}};
    // A request without a body gets no "postData" at all; read() takes the missing object as an
    // empty body.
    if (sent.wholeBodySize() > 0) {
        const QByteArray type = lineValue(sent.lines, "Content-Type");
        QJsonObject post{{QStringLiteral("mimeType"), headerText(type)}};
        // The format has an "encoding" field for an answer's content but none for posted data,
        // hence the underscore that marks a custom field. read() must ask for the same key.
        putBody(post, sent.body, type, QStringLiteral("_encoding"));
        // A bodySize of -1 means the body is complete, and it fails this test, so the note appears
        // just for a body that was cut.
        if (sent.bodySize > sent.body.size())
            post.insert(QStringLiteral("comment"),
                        QStringLiteral("the first %1 of %2 bytes").arg(sent.body.size()).arg(sent.bodySize));
        request.insert(QStringLiteral("postData"), post);
    }
    return request;
}

QJsonObject responseJson(const Hop& hop, const HistoryEntry& entry, bool last)
{
    const QByteArray type = lineValue(hop.answerLines, "Content-Type");
    QJsonObject content{{QStringLiteral("mimeType"), headerText(type)}};
    // An entry keeps one answer body, that of its last hop. Hops that were redirected on report
    // both sizes as 0 and have no "text".
    qint64 size = 0;
    qint64 bodySize = 0;
    if (last) {
        // bodyBytes is -1 while the body has not ended; the stored bytes are then the best count
        // there is.
        size = entry.exchange.bodyBytes >= 0 ? entry.exchange.bodyBytes : entry.responseBody.size();
        putBody(content, entry.responseBody, type, QStringLiteral("encoding"));
        if (size > entry.responseBody.size())
            content.insert(
                QStringLiteral("comment"),
                QStringLiteral("the first %1 of %2 bytes").arg(entry.responseBody.size()).arg(size));
        // On the wire: the announced length of a compressed answer, else
        // what was taken.
        bool announced = false;
        // The flag stays false for a missing or non-numeric length, which keeps that case apart
        // from a real length of 0.
        const qint64 length = lineValue(hop.answerLines, "Content-Length").trimmed().toLongLong(&announced);
        // A gzip answer of 2000 decoded bytes with Content-Length 500 gives 500. Without a length
        // it gives 2000 if the body was not coded, and -1 if it was, as the decoded size says
        // nothing about the wire.
        bodySize =
            announced ? length : (lineValue(hop.answerLines, "Content-Encoding").isEmpty() ? size : -1);
    }
    content.insert(QStringLiteral("size"), size);
    return QJsonObject{
        {QStringLiteral("status"), hop.status},
        {QStringLiteral("statusText"), QString::fromLatin1(hop.reason)},
        {QStringLiteral("httpVersion"), hop.http2 ? QStringLiteral("HTTP/2") : QStringLiteral("HTTP/1.1")},
        {QStringLiteral("cookies"), QJsonArray()},
        {QStringLiteral("headers"), headersJson(hop.answerLines)},
        {QStringLiteral("content"), content},
        {QStringLiteral("redirectURL"), headerText(hop.location)},
        {QStringLiteral("headersSize"), -1},
        {QStringLiteral("bodySize"), bodySize}};
}

// A multipart request the archive gives by its params: the form, under
// the form's own type (the archive's boundary is not this form's).
void takeForm(HistoryEntry& entry, const QList<multipart::Part>& form)
{
    entry.sendsForm = true;
    entry.form = form;
    entry.body.clear();
    QStringList kept;
    for (const QString& line : entry.headers.split(u'\n')) {
        if (!line.startsWith(QLatin1String("content-type:"), Qt::CaseInsensitive))
            kept << line;
    }
    entry.headers = kept.join(u'\n');
}

// An entry that recorded no exchange (nothing went out): its request as the
// editors held it.
Hop hopOfEditors(const HistoryEntry& e)
{
    // With just a start and an end set, timeline() makes a single Queued phase: an elapsedMs of
    // 250 becomes an endUs of 250000 and is written as "blocked" 250. The status stays 0, which
    // stands for no answer.
    Hop hop;
    hop.url = QUrl(e.url, QUrl::TolerantMode);
    hop.request.method = e.method.toUtf8();
    hop.request.body = e.body;
    hop.request.target = hop.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    hop.startUs = 0;
    hop.endUs = e.elapsedMs * 1000;
    return hop;
}

} // namespace

QByteArray write(const QList<HistoryEntry>& entries, Credentials credentials)
{
    QJsonArray out;
    // The history is newest first; an archive is in the order things happened.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const HistoryEntry& entry = *it;
        exchange::Exchange recorded = entry.exchange;
        if (!recorded.recorded || recorded.hops.isEmpty())
            recorded.hops = {hopOfEditors(entry)};
        const QList<Hop>& hops = recorded.hops;
        const QList<QList<exchange::Phase>> phases = exchange::timeline(recorded);
        // The exchange began its whole time before it was recorded as ended.
        const QDateTime began = entry.timestamp.toUTC().addMSecs(-entry.elapsedMs);
        for (qsizetype i = 0; i < hops.size(); ++i) {
            const Hop& hop = hops.at(i);
            const QJsonObject timings = timingsJson(phases.at(i));
            QJsonObject har{{QStringLiteral("startedDateTime"),
                             began.addMSecs(hop.startUs / 1000).toString(Qt::ISODateWithMs)},
                            {QStringLiteral("time"), totalOf(timings)},
                            {QStringLiteral("request"), requestJson(hop)},
                            {QStringLiteral("response"), responseJson(hop, entry, i == hops.size() - 1)},
                            {QStringLiteral("cache"), QJsonObject()},
                            {QStringLiteral("timings"), timings}};
            const QHostAddress address(hop.url.host());
            if (!address.isNull() && hop.proxy.isEmpty())
                har.insert(QStringLiteral("serverIPAddress"), address.toString());
            if (i == 0)
                har.insert(QStringLiteral("_brontel"), editorsJson(entry, int(hops.size())));
            else
                har.insert(QStringLiteral("_brontelHop"), int(i));
            if (credentials == Credentials::LeftOut)
                leaveOutCredentials(har);
            out.append(har);
        }
    }
    const QJsonObject log{{QStringLiteral("version"), QStringLiteral("1.2")},
                          {QStringLiteral("creator"),
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("Brontel")},
                                       {QStringLiteral("version"), QStringLiteral(BRONTEL_VERSION)}}},
                          {QStringLiteral("entries"), out}};
    return QJsonDocument(QJsonObject{{QStringLiteral("log"), log}}).toJson(QJsonDocument::Indented);
}

namespace {

// Reads the fields an entry needs, naming the first that is missing or of
// another type.
class EntryReader
{
public:
    // `field` may be null: failures are then still returned, but not named. It is kept as a
    // pointer and must outlive the reader.
    explicit EntryReader(QString* field) : m_field(field) {}

    // On failure `out` is left empty and the result is false. Callers chain these calls with ||,
    // so the first failure stops the chain and its name is not overwritten.
    bool object(const QJsonObject& in, const char* key, const QString& at, QJsonObject& out)
    {
        const QJsonValue v = typed(in, key, at, QJsonValue::Object);
        out = v.toObject();
        return !v.isUndefined();
    }
    bool string(const QJsonObject& in, const char* key, const QString& at, QString& out)
    {
        const QJsonValue v = typed(in, key, at, QJsonValue::String);
        out = v.toString();
        return !v.isUndefined();
    }
    // QJsonValue reports whole numbers as Double too, so a status written as 200 passes.
    bool number(const QJsonObject& in, const char* key, const QString& at, double& out)
    {
        const QJsonValue v = typed(in, key, at, QJsonValue::Double);
        out = v.toDouble();
        return !v.isUndefined();
    }
    // Keeps the lines' order and duplicates. An element that is no object reads as an empty one
    // and so fails on its "name", named for example "log.entries[0].request.headers[2].name".
    // Lines read before a failure stay in `out`.
    bool headers(const QJsonObject& in, const QString& at, HeaderList& out)
    {
        const QJsonValue v = in.value(QLatin1String("headers"));
        if (!v.isArray())
            return fail(at + QStringLiteral(".headers"));
        const QJsonArray list = v.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject line = list.at(i).toObject();
            const QString here = at + QStringLiteral(".headers[%1]").arg(i);
            QString name, value;
            if (!string(line, "name", here, name) || !string(line, "value", here, value))
                return false;
            out.append({name.toUtf8(), value.toUtf8()});
        }
        return true;
    }
    // Returns false in every case, so a check can return its result directly.
    bool fail(const QString& field)
    {
        if (m_field)
            *m_field = field;
        return false;
    }

private:
    // The value at `key` when it is of `type`; undefined (the field named)
    // otherwise.
    QJsonValue typed(const QJsonObject& in, const char* key, const QString& at, QJsonValue::Type type)
    {
        const QJsonValue v = in.value(QLatin1String(key));
        if (v.type() == type)
            return v;
        // Undefined serves as the failure mark, which works because no caller asks for that type;
        // a JSON null is simply another type here and fails as well.
        fail(at + u'.' + QLatin1String(key));
        return QJsonValue(QJsonValue::Undefined);
    }

    QString* m_field;
};

// A missing or non-numeric phase reads as -1, the same as one that did not happen.
double phase(const QJsonObject& timings, const char* key)
{
    return timings.value(QLatin1String(key)).toDouble(-1);
}

} // namespace

Problem read(const QByteArray& bytes, QList<HistoryEntry>& entries, QString* field, ReadNotes* notes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (field)
            *field = QString::number(error.offset);
        return Problem::NotJson;
    }
    EntryReader reader(field);
    const QJsonValue top = document.object().value(QLatin1String("log"));
    if (!top.isObject()) {
        reader.fail(QStringLiteral("log"));
        return Problem::NotHar;
    }
    const QJsonObject log = top.toObject();
    const QJsonValue list = log.value(QLatin1String("entries"));
    if (!list.isArray()) {
        reader.fail(QStringLiteral("log.entries"));
        return Problem::NotHar;
    }
    QList<HistoryEntry> out;
    int hopsLeft = 0;
    const QJsonArray items = list.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString at = QStringLiteral("log.entries[%1]").arg(i);
        if (!items.at(i).isObject()) {
            reader.fail(at);
            return Problem::NotHar;
        }
        const QJsonObject item = items.at(i).toObject();
        QJsonObject request, response, timings;
        QString method, url, started;
        double status = 0;
        Hop hop;
        const QString req = at + QStringLiteral(".request");
        const QString resp = at + QStringLiteral(".response");
        if (!reader.string(item, "startedDateTime", at, started) ||
            !reader.object(item, "request", at, request) || !reader.object(item, "response", at, response) ||
            !reader.string(request, "method", req, method) || !reader.string(request, "url", req, url) ||
            !reader.headers(request, req, hop.request.lines) ||
            !reader.number(response, "status", resp, status) ||
            !reader.headers(response, resp, hop.answerLines))
            return Problem::NotHar;
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme().isEmpty()) {
            reader.fail(req + QStringLiteral(".url"));
            return Problem::NotHar;
        }
        timings = item.value(QLatin1String("timings")).toObject();
        hop.url = parsed;
        // A status is three digits; an archive's number may be anything.
        hop.status = status >= 0 && status <= 999 ? int(status) : 0;
        hop.reason = response.value(QLatin1String("statusText")).toString().toLatin1();
        hop.location = response.value(QLatin1String("redirectURL")).toString().toUtf8();
        hop.http2 =
            response.value(QLatin1String("httpVersion")).toString().startsWith(QLatin1String("HTTP/2"));
        hop.request.method = method.toUtf8();
        hop.request.version = request.value(QLatin1String("httpVersion")).toString().toLatin1();
        hop.request.target =
            parsed.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        const QJsonObject post = request.value(QLatin1String("postData")).toObject();
        hop.request.body = takeBody(post, QStringLiteral("_encoding"));
        QList<multipart::Part> form;
        if (!post.contains(QLatin1String("text")) && post.value(QLatin1String("params")).isArray())
            takeParams(post, hop.request.body, form);
        const qint64 bodySize = request.value(QLatin1String("bodySize")).toInteger(-1);
        if (bodySize > hop.request.body.size())
            hop.request.bodySize = bodySize;
        hop.hasTls = parsed.scheme() == QLatin1String("https");
        // The moments back from the phases, as far as they tell.
        const QDateTime when = QDateTime::fromString(started, Qt::ISODateWithMs);
        qint64 cursor = 0;
        const auto advance = [&cursor](double phaseMs) {
            if (phaseMs > 0)
                cursor += qint64(std::llround(std::min(phaseMs, kLongestPhaseMs) * 1000));
        };
        const QJsonObject content = response.value(QLatin1String("content")).toObject();

        const bool continues = item.contains(QLatin1String("_brontelHop")) && hopsLeft > 0 && !out.isEmpty();
        if (continues) {
            const HistoryEntry& entry = out.last();
            const QDateTime began = entry.timestamp.addMSecs(-entry.elapsedMs);
            cursor = began.isValid() && when.isValid() ? std::max<qint64>(0, began.msecsTo(when) * 1000) : 0;
        }
        hop.startUs = cursor;
        advance(phase(timings, "blocked"));
        if (phase(timings, "connect") >= 0) {
            hop.connectingUs = cursor;
            advance(phase(timings, "connect"));
            // Over TLS the connection ends with its handshake, before the send.
            if (hop.hasTls)
                hop.encryptedUs = cursor;
        }
        advance(phase(timings, "send"));
        hop.sentUs = cursor;
        advance(phase(timings, "wait"));
        hop.firstByteUs = hop.status > 0 ? cursor : -1;
        advance(phase(timings, "receive"));
        hop.endUs = cursor;

        if (continues) {
            --hopsLeft;
            out.last().exchange.hops.append(hop);
        } else {
            HistoryEntry entry;
            entry.method = method;
            entry.url = url;
            QStringList lines;
            for (const auto& [name, value] : hop.request.lines) {
                if (!name.startsWith(':')) // HTTP/2's own fields are no header lines to type
                    lines << headerText(name) + QStringLiteral(": ") + headerText(value);
            }
            entry.headers = lines.join(u'\n');
            entry.body = hop.request.body;
            if (!form.isEmpty())
                takeForm(entry, form);
            entry.statusCode = hop.status;
            entry.elapsedMs = qint64(
                std::llround(std::clamp(item.value(QLatin1String("time")).toDouble(), 0.0, kLongestPhaseMs)));
            entry.timestamp = when.isValid() ? when.addMSecs(entry.elapsedMs).toLocalTime() : QDateTime();
            entry.exchange.recorded = true;
            entry.exchange.hops.append(hop);
            hopsLeft = 0;
            if (item.value(QLatin1String("_brontel")).isObject()) {
                const QJsonObject editors = item.value(QLatin1String("_brontel")).toObject();
                takeEditors(editors, entry);
                hopsLeft = std::max(0, editors.value(QLatin1String("hops")).toInt(1) - 1);
                const QStringList differed = reconcile(entry, hop);
                if (notes && !differed.isEmpty()) {
                    ++notes->contradicted;
                    for (const QString& what : differed) {
                        if (!notes->differed.contains(what))
                            notes->differed << what;
                    }
                }
            }
            entry.imported = true;
            entry.headers = withoutLeftOut(entry.headers, notes ? &notes->leftOut : nullptr);
            out.append(entry);
        }
        // The last hop's content is the answer's body.
        HistoryEntry& entry = out.last();
        entry.responseBody = takeBody(content, QStringLiteral("encoding"));
        entry.exchange.bodyBytes = content.value(QLatin1String("size")).toInteger(entry.responseBody.size());
        if (!continues && !item.value(QLatin1String("_brontel")).isObject()) // a browser's: its size as read
            entry.sizeBytes = std::max<qint64>(0, entry.exchange.bodyBytes);
    }
    entries = out;
    return Problem::None;
}

} // namespace brontel::har
