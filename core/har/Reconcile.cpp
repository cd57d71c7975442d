/*
 * Checks an entry's editor fields against the first hop of its exchange and overwrites those that
 * disagree, noting the name of each. The method is settled first, then the URL, then files or
 * body, since the body check depends on the method already corrected.
 */
#include "core/har/Reconcile.h"

#include "core/dispatch/RequestRules.h"
#include "core/query/QueryText.h"

#include <QUrl>

namespace brontel::har {

namespace {

// The editors' URL as it went: their query as the wire has it, the scheme
// an untyped one takes.
QUrl sentUrl(const HistoryEntry& entry)
{
    const QString query = query::onTheWire(entry.params.trimmed());
    return QUrl(dispatch::withScheme(dispatch::withQuery(entry.url.trimmed(), query)), QUrl::TolerantMode);
}

bool sameUrl(const QUrl& a, const QUrl& b)
{
    const auto whole = QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::NormalizePathSegments;
    return a.adjusted(whole).toEncoded() == b.adjusted(whole).toEncoded();
}

bool hasFiles(const HistoryEntry& entry)
{
    if (!entry.bodyFile.isEmpty())
        return true;
    return entry.sendsForm && std::any_of(entry.form.cbegin(), entry.form.cend(),
                                          [](const multipart::Part& p) { return p.file; });
}

} // namespace

QStringList reconcile(HistoryEntry& entry, const exchange::Hop& first)
{
    QStringList differed;
    const QString method = QString::fromLatin1(first.request.method);
    if (entry.method != method) {
        entry.method = method;
        differed << QStringLiteral("method");
    }
    // A URL with a placeholder can't be compared with the one that went, so it stays as typed.
    // When the request's URL is taken it holds the query already; params left in place would
    // append it twice.
    if (!entry.url.contains(QLatin1String("{{")) && !sameUrl(sentUrl(entry), first.url)) {
        entry.url = QString::fromUtf8(first.url.toEncoded());
        entry.params.clear();
        entry.paramRows.clear();
        differed << QStringLiteral("URL");
    }
    const bool bodyless = first.request.wholeBodySize() == 0;
    if (hasFiles(entry) && bodyless) {
        // Files the request shows no body for: what it sent is no file.
        entry.bodyFile.clear();
        entry.sendsForm = false;
        entry.form.clear();
        entry.body = first.request.body;
        differed << QStringLiteral("files");
    } else if (!hasFiles(entry) && !entry.sendsForm && first.request.bodySize < 0 &&
               !entry.body.contains("{{") && entry.body != first.request.body &&
               !dispatch::hasNoBody(entry.method)) {
        entry.body = first.request.body;
        differed << QStringLiteral("body");
    }
    return differed;
}

} // namespace brontel::har
