/*
 * Proposes a file name for saving a response body. The candidates are tried in order: the extended
 * header parameter, the plain one, the last segment of the URL path, and finally a fixed word. The
 * first three go through the same cleaning, so one that cleans to nothing gives way to the next.
 * The content type only supplies an extension, and only to a name without a dot.
 */
#include "workbench/BodyName.h"

#include <QList>
#include <QPair>
#include <QStringDecoder>

namespace brontel::save {

namespace {

// The parameters of a header value: name (lower case) and value, quoted
// strings unquoted.
QList<QPair<QByteArray, QByteArray>> parameters(const QByteArray& value)
{
    QList<QPair<QByteArray, QByteArray>> out;
    // With no semicolon there are no parameters: i is -1 and the loop does not run.
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        const qsizetype eq = value.indexOf('=', i);
        const qsizetype semi = value.indexOf(';', i);
        // A piece without "=" is passed over; when no semicolon follows either, semi is -1 and
        // ends the loop.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            i = semi;
            continue;
        }
        const QByteArray name = value.mid(i, eq - i).trimmed().toLower();
        qsizetype at = eq + 1;
        while (at < value.size() && value.at(at) == ' ')
            ++at;
        QByteArray text;
        if (at < value.size() && value.at(at) == '"') {
            // A semicolon inside quotes belongs to the value, so the next parameter is looked for
            // only after the closing quote.
            for (++at; at < value.size() && value.at(at) != '"'; ++at) {
                if (value.at(at) == '\\' && at + 1 < value.size())
                    ++at;
                text += value.at(at);
            }
            i = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            i = end;
        }
        out.append({name, text});
    }
    return out;
}

// filename*=charset'language'percent-encoded
QString extendedValue(const QByteArray& value)
{
    const qsizetype first = value.indexOf('\'');
    const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    // An empty result makes proposedName fall back to the plain parameter.
    if (second < 0)
        return QString();
    const QByteArray charset = value.left(first).toLower();
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.mid(second + 1));
    if (charset == "iso-8859-1")
        return QString::fromLatin1(bytes);
    if (charset != "utf-8")
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The decoder converts lazily, so hasError() means something only once the text has been
    // turned into a QString.
    return decoder.hasError() ? QString() : text;
}

QString extensionFor(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    static const QList<QPair<QByteArray, QString>> kinds = {
        {"application/json", QStringLiteral("json")},
        {"text/html", QStringLiteral("html")},
        {"text/plain", QStringLiteral("txt")},
        {"text/css", QStringLiteral("css")},
        {"text/csv", QStringLiteral("csv")},
        {"text/xml", QStringLiteral("xml")},
        {"application/xml", QStringLiteral("xml")},
        {"application/javascript", QStringLiteral("js")},
        {"text/javascript", QStringLiteral("js")},
        {"application/pdf", QStringLiteral("pdf")},
        {"application/zip", QStringLiteral("zip")},
        {"application/gzip", QStringLiteral("gz")},
        {"image/png", QStringLiteral("png")},
        {"image/jpeg", QStringLiteral("jpg")},
        {"image/gif", QStringLiteral("gif")},
        {"image/webp", QStringLiteral("webp")},
        {"image/svg+xml", QStringLiteral("svg")},
        {"image/x-icon", QStringLiteral("ico")},
        {"application/octet-stream", QStringLiteral("bin")},
    };
    for (const auto& [name, extension] : kinds) {
        if (type == name)
            return extension;
    }
    // Checked after the table, so image/svg+xml has already become svg and does not end up as xml.
    if (type.endsWith("+json"))
        return QStringLiteral("json");
    if (type.endsWith("+xml"))
        return QStringLiteral("xml");
    return QString();
}

} // namespace

QString plainName(const QString& name)
{
    // Without a separator lastIndexOf gives -1, and mid(0) keeps the whole name.
    QString plain = name;
    // No folders, whichever separator.
    plain = plain.mid(std::max(plain.lastIndexOf(u'/'), plain.lastIndexOf(u'\\')) + 1);
    QString kept;
    for (const QChar c : std::as_const(plain)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral(":*?\"<>|").contains(c))
            continue;
        kept += c;
    }
    kept = kept.trimmed();
    // ".profile" becomes "profile", and ".." becomes empty and so counts as no name.
    while (kept.startsWith(u'.'))
        kept.remove(0, 1);
    // Trimmed again because removing dots can expose a space, as in ". a".
    return kept.trimmed().left(200);
}

QString proposedName(const QByteArray& contentDisposition, const QUrl& url, const QByteArray& contentType)
{
    QString name;
    QString plain;
    // The last filename* wins, but the first filename that is not empty.
    for (const auto& [key, value] : parameters(contentDisposition)) {
        if (key == "filename*")
            name = extendedValue(value);
        else if (key == "filename" && plain.isEmpty())
            plain = QString::fromUtf8(value);
    }
    name = plainName(name);
    if (name.isEmpty())
        name = plainName(plain);
    if (name.isEmpty()) {
        // Decoded before the split, so an encoded slash also separates: "/a%2Fb.txt" gives
        // "b.txt".
        const QString path = url.path(QUrl::FullyDecoded);
        name = plainName(path.mid(path.lastIndexOf(u'/') + 1));
    }
    if (name.isEmpty())
        name = QStringLiteral("response");
    const QString extension = extensionFor(contentType);
    // Any dot counts as an extension: "report" becomes "report.pdf", "v1.2" stays.
    if (!extension.isEmpty() && !name.contains(u'.'))
        name += QLatin1Char('.') + extension;
    return name;
}

} // namespace brontel::save
