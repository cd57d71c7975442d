/*
 * Turns a feed reply into ads, supplies fixed ones to use instead, and decides what of an ad may
 * be opened or drawn. Parsing keeps link and picture addresses as they come. The http/https test
 * is applied when safeLink or hasPicture is asked, so callers go through these rather than the raw
 * fields.
 */
#include "core/ads/AdItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace brontel::ads {

namespace {
bool isWebUrl(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QString scheme = QUrl(text, QUrl::TolerantMode).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

std::optional<QList<AdItem>> parseFeed(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("success")) != QJsonValue(true))
        return std::nullopt;

    QList<AdItem> result;
    // A missing "ads" reads as an empty array: the result is then an empty list, not nullopt.
    const QJsonArray array = root.value(QLatin1String("ads")).toArray();
    for (const QJsonValue& element : array) {
        const QJsonObject obj = element.toObject();
        // toInt gives 0 for the string "1", and an element that is no object has no status: both
        // are skipped.
        if (obj.value(QLatin1String("status")).toInt(0) != 1)
            continue;
        AdItem ad;
        ad.id = obj.value(QLatin1String("id")).toInt(0);
        ad.targetType = obj.value(QLatin1String("target_type")).toString();
        ad.adType = obj.value(QLatin1String("ad_type")).toString();
        ad.title = obj.value(QLatin1String("title")).toString();
        ad.imageUrl = obj.value(QLatin1String("image_url")).toString();
        ad.linkUrl = obj.value(QLatin1String("link_url")).toString();
        ad.description = obj.value(QLatin1String("description")).toString();
        result.append(ad);
    }
    return result;
}

QList<AdItem> builtInAds(const QString& baseUrl)
{
    const auto make = [](const QString& title, const QString& link) {
        AdItem ad;
        ad.targetType = QStringLiteral("global");
        ad.adType = QStringLiteral("text");
        ad.title = title;
        ad.linkUrl = link;
        return ad;
    };
    return {make(QStringLiteral("🚀 Halvery Pro — 专业调试工具套件"), baseUrl),
            make(QStringLiteral("📖 在线文档 — 查看完整使用指南"), baseUrl + QStringLiteral("/docs/quorvik")),
            make(QStringLiteral("⭐ 更多工具 — 探索 Quorvik 全系产品"), baseUrl)};
}

QString safeLink(const AdItem& ad)
{
    return isWebUrl(ad.linkUrl) ? ad.linkUrl : QString();
}

bool hasPicture(const AdItem& ad)
{
    return ad.adType == QLatin1String("image") && isWebUrl(ad.imageUrl);
}

QSize drawnSize(QSize source)
{
    const int h = std::min(source.height(), 36);
    // The product is 64-bit so a wide picture cannot overflow it, and the divisor is at least 1
    // for a height of 0.
    const int w = int(std::min<qint64>(qint64(source.width()) * h / std::max(source.height(), 1), 500));
    if (w <= 0 || h <= 0)
        return QSize();
    // Fits the ratio again once the width is capped: 2000x40 gives a 500x36 box, then 500x10.
    // 10000x1 comes out 500x0, hence the second empty check.
    const QSize fitted = source.scaled(w, h, Qt::KeepAspectRatio);
    return fitted.isEmpty() ? QSize() : fitted;
}

} // namespace brontel::ads
