/*
 * Maps statuses, methods and history entries to colours by fixed rules, with the status rules all
 * resting on forStatus().
 */
#include "gui/widgets/Colours.h"

#include "core/history/History.h"

namespace brontel::colours {

QString forStatus(int status)
{
    if (status >= 200 && status <= 299)
        return kSuccess;
    if (status < 400)
        return kWarning;
    return kError;
}

QString forUnfinished(int status)
{
    // Zero takes the place of any status below 400, so a 200 cut short turns amber, while a 404
    // stays red.
    return forStatus(status >= 400 ? status : 0);
}

QString statusStyleSheet(const QString& color)
{
    return QStringLiteral("font-size: 15px; color: %1; font-weight: 700;").arg(color);
}

QString statusStyleSheet(int status)
{
    return statusStyleSheet(forStatus(status));
}

QString forMethod(const QString& method)
{
    // The comparison is case-sensitive: "get" falls through to red.
    if (method == QLatin1String("GET") || method == QLatin1String("HEAD") ||
        method == QLatin1String("OPTIONS"))
        return QStringLiteral("#10B981");
    if (method == QLatin1String("POST"))
        return QStringLiteral("#60A5FA");
    if (method == QLatin1String("PUT") || method == QLatin1String("PATCH"))
        return QStringLiteral("#F59E0B");
    return QStringLiteral("#EF4444");
}

QString forHistoryEntry(const HistoryEntry& entry)
{
    // The pin is tested first, so a pinned 500 is amber, not red.
    if (entry.pinned)
        return QStringLiteral("#F59E0B");
    return entry.bodyStoppedAtLimit || entry.incomplete ? forUnfinished(entry.statusCode) : forStatus(entry.statusCode);
}

} // namespace brontel::colours
