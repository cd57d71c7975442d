/*
 * Runs a label that cycles through advertisements fetched over HTTP. Construction sends the feed
 * request; the reply, or the built-in ads when it fails or is empty, fills m_ads and starts the
 * rotation timer. Picture downloads go through the same network manager, are told apart by a
 * property on the reply, and land in m_imageCache keyed by URL. Whatever changes the current ad or
 * completes its picture calls showAd, which renders the text afresh from m_ads and the cache.
 * m_currentIndex ties display, rotation and clicks together, so it has to refer to the ad on
 * screen.
 */
#include "adbanner/AdBanner.h"

#include "workbench/Services.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace brontel {

namespace {

// %1 is the badge colour, %2 its text, %3 the link and %4 the title. The link sits inside single
// quotes and needs attributeEscaped; the title is element text, where toHtmlEscaped is enough.
const QString kBadgeAndLink =
    QStringLiteral("<span style='background:%1;color:#fff;padding:0 "
                   "6px;border-radius:2px;font-size:10px;margin-right:6px;'>%2"
                   "</span><a href='%3' style='color:#60A5FA;text-decoration:none;font-size:12px;'>%4</a>");

// Escapes a value for a single-quoted HTML attribute.
QString attributeEscaped(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped leaves single quotes alone. Replacing them must come second: done first, the
    // ampersand of the new entity would itself be escaped and the reader would see the entity
    // instead of a quote.
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

} // namespace

AdBanner::AdBanner(const QString& product, QWidget* parent) : QWidget(parent), m_product(product)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("adBanner"));
    m_label->setTextFormat(Qt::RichText);
    // Links in the text are only ever http(s) or "#" (see renderAd).
    m_label->setOpenExternalLinks(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setMinimumWidth(300);
    m_label->setMaximumHeight(40);
    m_label->setScaledContents(false);
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->installEventFilter(this);
    layout->addWidget(m_label);

    m_network = new QNetworkAccessManager(this);
    // One slot receives both kinds of reply, the feed and the pictures.
    connect(m_network, &QNetworkAccessManager::finished, this, &AdBanner::onAdsLoaded);

    // Stays idle until startRotation, so the loading text is not rotated away before there are
    // ads.
    m_rotateTimer = new QTimer(this);
    m_rotateTimer->setInterval(5000);
    connect(m_rotateTimer, &QTimer::timeout, this, &AdBanner::rotateAd);

    m_label->setText(QStringLiteral("<span style='color:#64748B;'>▶ 广告加载中...</span>"));
    fetchAds();
}

AdBanner::~AdBanner()
{
    // Replies still pending die with the manager and must not come back here.
    m_network->disconnect(this);
}

void AdBanner::fetchAds()
{
    QUrl url(services::makerBaseUrl() + QStringLiteral("/api/ads"), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("product"), m_product);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    m_network->get(request);
}

void AdBanner::onAdsLoaded(QNetworkReply* reply)
{
    // Picture replies leave here first; otherwise their bytes would be parsed as a feed and the
    // failure would replace m_ads with the built-in ads.
    if (reply->property("isImageRequest").toBool()) {
        onImageLoaded(reply);
        return;
    }
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        loadDefaultAds();
        return;
    }
    const std::optional<QList<AdItem>> feed = ads::parseFeed(reply->readAll());
    if (!feed || feed->isEmpty()) {
        loadDefaultAds();
        return;
    }
    m_ads = *feed;
    for (const AdItem& ad : std::as_const(m_ads)) {
        if (ads::hasPicture(ad) && !m_imageCache.contains(ad.imageUrl))
            requestImage(ad);
    }
    startRotation();
}

void AdBanner::loadDefaultAds()
{
    m_ads = ads::builtInAds(services::makerBaseUrl());
    startRotation();
}

void AdBanner::startRotation()
{
    // Needs a non-empty m_ads, since first() has no fallback. Starting a running timer restarts
    // its interval, so the first ad gets its full five seconds.
    m_currentIndex = 0;
    showAd(m_ads.first());
    m_rotateTimer->start();
}

QString AdBanner::renderAd(const AdItem& ad) const
{
    QString badgeColor = QStringLiteral("#64748B");
    QString badgeText = QStringLiteral("AD");
    if (ad.targetType == QLatin1String("product")) {
        badgeColor = QStringLiteral("#10B981");
        badgeText = QStringLiteral("品");
    } else if (ad.targetType == QLatin1String("line")) {
        badgeColor = QStringLiteral("#8B5CF6");
        badgeText = QStringLiteral("线");
    }
    const QString safe = ads::safeLink(ad);
    const QString link = safe.isEmpty() ? QStringLiteral("#") : attributeEscaped(safe);
    const QString title = ad.title.toHtmlEscaped();

    if (!ads::hasPicture(ad)) {
        // The four-argument arg() substitutes in one pass, so a title containing "%1" or a link
        // containing "%20" is not taken for a placeholder. Chained single calls would not give
        // that.
        QString html = kBadgeAndLink.arg(badgeColor, badgeText, link, title);
        if (!ad.description.isEmpty())
            html += QStringLiteral(" <span style='color:#94A3B8;font-size:11px;'>— %1</span>")
                        .arg(ad.description.toHtmlEscaped());
        return html;
    }

    const auto cached = m_imageCache.constFind(ad.imageUrl);
    if (cached == m_imageCache.cend())
        return kBadgeAndLink.arg(badgeColor, badgeText, link, title) +
               QStringLiteral(" <span style='color:#64748B;font-size:11px;'>— 图片加载中...</span>");

    const QPixmap& picture = *cached;
    // Limits the picture to 36 pixels high and 500 wide without enlarging it. A 1200x72 picture
    // gives h = 36 and w = min(600, 500) = 500, and KeepAspectRatio then fits it into that box as
    // 500x30. The inner max avoids dividing by zero.
    const int h = std::min(picture.height(), 36);
    const int w = std::min(picture.width() * h / std::max(picture.height(), 1), 500);
    const QPixmap scaled = picture.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    scaled.save(&buffer, "PNG");
    return QStringLiteral("<a href='%1' style='text-decoration:none;'><img src='data:image/png;base64,%2' "
                          "style='max-width:100%;vertical-align:middle;border-radius:3px;'/></a>")
        .arg(link, QString::fromLatin1(png.toBase64()));
}

void AdBanner::showAd(const AdItem& ad)
{
    m_label->setText(renderAd(ad));
}

void AdBanner::requestImage(const AdItem& ad)
{
    // The manager reports completion from the event loop, so the properties set after get() are in
    // place when onAdsLoaded looks for them.
    QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(ad.imageUrl, QUrl::TolerantMode)));
    reply->setProperty("adImageUrl", ad.imageUrl);
    reply->setProperty("isImageRequest", true);
}

void AdBanner::onImageLoaded(QNetworkReply* reply)
{
    reply->deleteLater();
    // The string as the ad gave it, not reply->url(), which may be spelled differently after
    // parsing; renderAd looks the cache up by the ad's string.
    const QString url = reply->property("adImageUrl").toString();
    if (reply->error() != QNetworkReply::NoError)
        return;
    QPixmap picture;
    if (!picture.loadFromData(reply->readAll()))
        return;
    m_imageCache.insert(url, picture);
    // Redraws just when the ad on screen was waiting for this picture. Other ads find it in the
    // cache when their turn comes.
    if (m_currentIndex < m_ads.size() && m_ads.at(m_currentIndex).imageUrl == url)
        showAd(m_ads.at(m_currentIndex));
}

void AdBanner::rotateAd()
{
    if (m_ads.isEmpty())
        return;
    // Wraps at the end: with three ads, index 2 is followed by 0. A single ad is shown again each
    // time.
    m_currentIndex = (m_currentIndex + 1) % m_ads.size();
    showAd(m_ads.at(m_currentIndex));
}

bool AdBanner::eventFilter(QObject* watched, QEvent* event)
{
    // Before the feed is in, m_ads is empty and the press goes on to the label. Returning true
    // after opening the link keeps the label from handling the same press as well.
    if (watched == m_label && event->type() == QEvent::MouseButtonPress && m_currentIndex < m_ads.size()) {
        const QString link = ads::safeLink(m_ads.at(m_currentIndex));
        if (!link.isEmpty()) {
            QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brontel
