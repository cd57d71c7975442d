#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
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

// The size a picture of `source` pixels is drawn at: at most 36 high and 500
// wide, never enlarged, its aspect ratio kept. Empty when the picture is too
// thin or too flat to draw at all.
//     100x20 -> 100x20, 1000x100 -> 360x36, 2000x40 -> 500x10, 1x1000 -> empty
QSize drawnSize(QSize source);

// Pictures larger than this are refused before they are decoded: pictures
// that can be read straight at a smaller size (PNG in true colour, JPEG),
// and the others, which are decoded whole first.
constexpr qint64 kMostPicturePixels = 40 * 1000 * 1000;
constexpr qint64 kMostWholePicturePixels = 4 * 1000 * 1000;
constexpr int kMostPictureSide = 20000;
// The most the banner reads of the feed and of one picture; a reply that
// announces or sends more is stopped.
constexpr qint64 kMostFeedBytes = 256 * 1024;
constexpr qint64 kMostPictureBytes = 2 * 1024 * 1024;
// The most pictures the banner downloads and keeps.
constexpr int kMostPictures = 64;

} // namespace ads
} // namespace brontel
