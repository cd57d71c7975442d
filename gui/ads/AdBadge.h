#pragma once

#include <QString>

namespace brontel::ads {

// The badge of an ad's target type: colour and text. Like every fixed text
// of the banner, the badge is not translated: it reads the same in both
// languages.
//     "product" -> #10B981 "品", "line" -> #8B5CF6 "线", anything else -> #64748B "AD"
struct Badge
{
    QString color;
    QString text;
};
Badge badge(const QString& targetType);

} // namespace brontel::ads
