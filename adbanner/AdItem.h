#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace brontel {

// One advertisement of the maker's feed, or one of the built-in ones.
struct AdItem
{
    int id = 0;
    QString targetType; // "product", "line", or anything else ("global")
    QString adType;     // "image" for a picture ad, anything else is text
    QString title;
    QString imageUrl;
    QString linkUrl;
    QString description;
};

namespace ads {

// Reads a feed reply body. Returns nothing when the body cannot be used: not
// a JSON object, or "success" not the boolean true. Otherwise the elements of
// "ads" whose "status" is the number 1, in feed order (possibly none).
//     {"success": true, "ads": [{"status": 1, "title": "A"}, {"status": "1"}]}
//         -> one ad titled "A"
std::optional<QList<AdItem>> parseFeed(const QByteArray& body);

// The three ads shown when the feed cannot be used; links on `baseUrl`.
QList<AdItem> builtInAds(const QString& baseUrl);

// The ad's link when it is an http or https URL, else an empty string: other
// schemes (file:, javascript:, custom handlers) are never opened.
QString safeLink(const AdItem& ad);

// Whether the ad is shown as a downloaded picture: an "image" ad with an
// http or https picture URL.
bool hasPicture(const AdItem& ad);

} // namespace ads
} // namespace brontel
