/*
 * Picks a badge by exact, case-sensitive match on the target type, so "Product" or an empty type
 * gets the "AD" badge.
 */
#include "gui/ads/AdBadge.h"

namespace brontel::ads {

Badge badge(const QString& targetType)
{
    if (targetType == QLatin1String("product"))
        return {QStringLiteral("#10B981"), QStringLiteral("品")};
    if (targetType == QLatin1String("line"))
        return {QStringLiteral("#8B5CF6"), QStringLiteral("线")};
    return {QStringLiteral("#64748B"), QStringLiteral("AD")};
}

} // namespace brontel::ads
