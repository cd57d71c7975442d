/*
 * Reads header text line by line, fixes up URLs and fills in two placeholders before a request
 * goes out. One test decides whether a header line is usable, and both the kept and the left-out
 * lists rest on it, so a non-blank line lands in exactly one of them. Lookup by name and the
 * joining of repeated names work on the kept list. Nothing here holds state that changes, so the
 * functions can be called in any order, except that the http check expects a URL that already has
 * its scheme.
 */
#include "core/dispatch/RequestRules.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace brontel::dispatch {

const QStringList& methods()
{
    static const QStringList list = {
        QStringLiteral("GET"),   QStringLiteral("POST"), QStringLiteral("PUT"),    QStringLiteral("DELETE"),
        QStringLiteral("PATCH"), QStringLiteral("HEAD"), QStringLiteral("OPTIONS")};
    return list;
}

bool hasNoBody(const QString& method)
{
    // A method outside this list, such as "TRACE", counts as one that may carry a body.
    return method == QLatin1String("GET") || method == QLatin1String("HEAD") ||
           method == QLatin1String("DELETE") || method == QLatin1String("OPTIONS");
}

bool isHeaderName(const QString& name)
{
    static const QLatin1String marks("!#$%&'*+-.^_`|~");
    if (name.isEmpty())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // The range test must come before the narrowing to char: U+0121 would otherwise be cut to
        // 0x21 and pass as "!".
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
               (u < 0x80 && marks.contains(QLatin1Char(char(u))));
    });
}

namespace {

// The line as a name and a value, or nothing when it cannot go out.
std::optional<QPair<QString, QString>> headerLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QString name = line.left(colon).trimmed();
    if (!isHeaderName(name))
        return std::nullopt;
    // Trimming also drops the "\r" that splitting "\r\n" text at "\n" leaves behind.
    return QPair<QString, QString>{name, line.mid(colon + 1).trimmed()};
}

} // namespace

QList<QPair<QString, QString>> headerLines(const QString& text)
{
    QList<QPair<QString, QString>> headers;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const auto header = headerLine(line))
            headers.append(*header);
    }
    return headers;
}

QStringList unsentHeaderLines(const QString& text)
{
    QStringList unsent;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !headerLine(line))
            unsent.append(line.trimmed());
    }
    return unsent;
}

// "Content-Type:" gives a present but empty value, which is not the same as nothing: toEntry()
// then adds no default type.
std::optional<QString> headerValue(const QString& text, const QString& name)
{
    for (const auto& [key, value] : headerLines(text)) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QList<QPair<QString, QString>> sentHeaders(const QString& text)
{
    QList<QPair<QString, QString>> sent;
    for (const auto& [name, value] : headerLines(text)) {
        const auto same = std::find_if(sent.begin(), sent.end(), [&name = name](const auto& line) {
            return line.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Appending may move the list's storage and leave `same` dangling, so this branch ends the
        // pass.
        if (same == sent.end()) {
            sent.append({name, value});
            continue;
        }
        // A request has one host: the first line names it, as curl takes it
        // (a list of hosts is no Host line).
        if (name.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0)
            continue;
        const bool cookie = name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0;
        same->second += (cookie ? QStringLiteral("; ") : QStringLiteral(", ")) + value;
    }
    return sent;
}

QString withScheme(const QString& url)
{
    // Schemes written without "//": they stay, to be named and refused.
    static const QStringList kOpaque = {QStringLiteral("data:"),   QStringLiteral("file:"),
                                        QStringLiteral("mailto:"), QStringLiteral("javascript:"),
                                        QStringLiteral("about:"),  QStringLiteral("qrc:")};
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("://")))
        return url;
    for (const QString& scheme : kOpaque) {
        if (trimmed.startsWith(scheme, Qt::CaseInsensitive))
            return url;
    }
    // Only this result is trimmed; the early returns hand the text back as typed.
    return QStringLiteral("http://") + trimmed;
}

QString withQuery(const QString& url, const QString& query)
{
    if (query.isEmpty())
        return url;
    // The query goes before a fragment; a "?" in the fragment is the fragment's.
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    const QString base = hash < 0 ? url : url.left(hash);
    const QString fragment = hash < 0 ? QString() : url.mid(hash);
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query + fragment;
}

bool isHttpScheme(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

namespace {
// Shared so that both forms of the variables agree on the port.
const QString kPort = QStringLiteral("80");
} // namespace

QString applyVariables(const QString& text, const QString& host)
{
    QString result = text;
    // The host goes in first, so a "{{port}}" inside it is replaced as well: host "a{{port}}" ends
    // up as "a80".
    result.replace(QStringLiteral("{{host}}"), host);
    result.replace(QStringLiteral("{{port}}"), kPort);
    return result;
}

QHash<QString, QString> builtInVariables(const QString& host)
{
    return {{QStringLiteral("host"), host}, {QStringLiteral("port"), kPort}};
}

} // namespace brontel::dispatch
