/*
 * Holds the rules for turning the editors' text into a request: which methods exist and which go
 * without a body, how header text becomes pairs, and how variables and the query text enter a URL.
 * Each function depends on its arguments alone and compares methods case-sensitively, so "get" is
 * not "GET".
 */
#include "core/http/RequestRules.h"

#include <QStringList>

namespace brontel::dispatch {

const QStringList& methods()
{
    static const QStringList list = {QStringLiteral("GET"),   QStringLiteral("POST"),
                                     QStringLiteral("PUT"),   QStringLiteral("DELETE"),
                                     QStringLiteral("PATCH"), QStringLiteral("HEAD"),
                                     QStringLiteral("OPTIONS")};
    return list;
}

bool hasNoBody(const QString& method)
{
    return method == QLatin1String("GET") || method == QLatin1String("HEAD") ||
           method == QLatin1String("DELETE") || method == QLatin1String("OPTIONS");
}

QString methodColor(const QString& method)
{
    if (method == QLatin1String("GET") || method == QLatin1String("HEAD") ||
        method == QLatin1String("OPTIONS"))
        return QStringLiteral("#10B981");
    if (method == QLatin1String("POST"))
        return QStringLiteral("#60A5FA");
    if (method == QLatin1String("PUT") || method == QLatin1String("PATCH"))
        return QStringLiteral("#F59E0B");
    // DELETE ends here, together with any method the selector does not offer.
    return QStringLiteral("#EF4444");
}

QList<QPair<QString, QString>> headerLines(const QString& text)
{
    QList<QPair<QString, QString>> headers;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        // Only the first colon parts the line, so a value may hold more of them: "Host: h:8080"
        // gives ("Host", "h:8080").
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QString withQuery(const QString& url, const QString& query)
{
    if (query.isEmpty())
        return url;
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

QString applyVariables(const QString& text, const QString& host)
{
    QString result = text;
    result.replace(QStringLiteral("{{host}}"), host);
    // Runs on the result of the host replacement, so a host of "h:{{port}}" ends as "h:80".
    result.replace(QStringLiteral("{{port}}"), QStringLiteral("80"));
    return result;
}

} // namespace brontel::dispatch
