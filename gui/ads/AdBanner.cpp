#include "gui/ads/AdBanner.h"

#include "core/i18n/LanguageManager.h"
#include "core/services/Services.h"
#include "core/workers/Workers.h"
#include "gui/ads/AdBadge.h"
#include "gui/i18n/Wording.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace brontel {

namespace {

const QString kBadgeAndLink =
    QStringLiteral("<span style='background:%1;color:#fff;padding:0 "
                   "6px;border-radius:2px;font-size:10px;margin-right:6px;'>%2"
                   "</span><a href='%3' style='color:#60A5FA;text-decoration:none;font-size:12px;'>%4</a>");

// Escapes a value for a single-quoted HTML attribute.
QString attributeEscaped(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

// Reads the picture's size from its header and decodes it straight at the
// size the banner draws it at, so no full-size copy ever exists. Pictures
// of absurd dimensions are refused before decoding; they, and pictures too
// thin or too flat to draw, give a null image.
QImage decodePicture(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize source = reader.size();
    // PNG in true colour and JPEG are read straight at a smaller size; other
    // kinds are decoded whole first, so they are allowed far fewer pixels.
    const QImage::Format format = reader.imageFormat();
    const bool trueColour = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                            format == QImage::Format_ARGB32_Premultiplied ||
                            format == QImage::Format_RGB888 || format == QImage::Format_RGBA64 ||
                            format == QImage::Format_RGBX64;
    const bool readsScaled = (reader.format() == "png" && trueColour) || reader.format() == "jpeg";
    const qint64 most = readsScaled ? ads::kMostPicturePixels : ads::kMostWholePicturePixels;
    if (!source.isValid() || source.width() > ads::kMostPictureSide ||
        source.height() > ads::kMostPictureSide || qint64(source.width()) * source.height() > most)
        return QImage();
    const QSize drawn = ads::drawnSize(source);
    if (drawn.isEmpty())
        return QImage();
    if (drawn != source)
        reader.setScaledSize(drawn);
    return reader.read();
}

} // namespace

AdBanner::AdBanner(const QString& product, QWidget* parent)
    : QWidget(parent), m_product(product), m_decoding(Decoding::create(this))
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
    connect(m_network, &QNetworkAccessManager::finished, this, &AdBanner::onAdsLoaded);

    m_rotateTimer = new QTimer(this);
    m_rotateTimer->setInterval(5000);
    connect(m_rotateTimer, &QTimer::timeout, this, &AdBanner::rotateAd);

    wording::setText(m_label, [] {
        return QStringLiteral("<span style='color:#64748B;'>▶ %1</span>")
            .arg(LanguageManager::instance().translate(QStringLiteral("广告加载中...")));
    });
    // The feed request loads the TLS back end, which would hold up the
    // window's first frame: it goes out right after that frame, or on the
    // first turn of the event loop when the banner's window is not shown.
    QMetaObject::invokeMethod(this, &AdBanner::fetchAfterFirstFrame, Qt::QueuedConnection);
}

void AdBanner::fetchAfterFirstFrame()
{
    QWidget* top = window();
    if (!top->isVisible()) {
        fetchAds();
        return;
    }
    top->installEventFilter(this);
    // Should the window never be painted, the feed goes out all the same.
    QTimer::singleShot(200, this, [this] {
        if (!m_fetchStarted)
            fetchAds();
    });
}

AdBanner::~AdBanner()
{
    // Replies still pending die with the manager and must not come back here.
    m_network->disconnect(this);
    m_decoding->cancel();
}

void AdBanner::limitReply(QNetworkReply* reply, qint64 bytes)
{
    // The reply keeps what arrives until it finishes; once that is more
    // than the limit (or announced to be), it is stopped.
    const auto check = [reply, bytes] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((announced.isValid() && announced.toLongLong() > bytes) || reply->bytesAvailable() > bytes)
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    connect(reply, &QNetworkReply::readyRead, reply, check);
}

void AdBanner::fetchAds()
{
    if (m_fetchStarted)
        return;
    m_fetchStarted = true;
    window()->removeEventFilter(this);
    QUrl url(services::makerBaseUrl() + QStringLiteral("/api/ads"), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("product"), m_product);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    limitReply(m_network->get(request), ads::kMostFeedBytes);
}

void AdBanner::onAdsLoaded(QNetworkReply* reply)
{
    if (reply->property("isImageRequest").toBool()) {
        onImageLoaded(reply);
        return;
    }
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
        if (ads::hasPicture(ad) && !m_imageCache.contains(ad.imageUrl) &&
            m_pictureRequests < ads::kMostPictures)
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
    m_currentIndex = 0;
    showAd(m_ads.first());
    m_rotateTimer->start();
}

QString AdBanner::renderAd(const AdItem& ad) const
{
    const ads::Badge badge = ads::badge(ad.targetType);
    const QString safe = ads::safeLink(ad);
    const QString link = safe.isEmpty() ? QStringLiteral("#") : attributeEscaped(safe);
    const QString title = ad.title.toHtmlEscaped();

    const auto cached = m_imageCache.constFind(ad.imageUrl);
    const bool drawable = cached == m_imageCache.cend() || !cached->isNull();
    if (!ads::hasPicture(ad) || !drawable) {
        QString html = kBadgeAndLink.arg(badge.color, badge.text, link, title);
        if (!ad.description.isEmpty())
            html += QStringLiteral(" <span style='color:#94A3B8;font-size:11px;'>— %1</span>")
                        .arg(ad.description.toHtmlEscaped());
        return html;
    }

    if (cached == m_imageCache.cend())
        return kBadgeAndLink.arg(badge.color, badge.text, link, title) +
               QStringLiteral(" <span style='color:#64748B;font-size:11px;'>— %1</span>")
                   .arg(LanguageManager::instance().translate(QStringLiteral("图片加载中...")));

    // The cache holds pictures already decoded at the size they are drawn at.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cached->save(&buffer, "PNG");
    return QStringLiteral("<a href='%1' style='text-decoration:none;'><img src='data:image/png;base64,%2' "
                          "style='max-width:100%;vertical-align:middle;border-radius:3px;'/></a>")
        .arg(link, QString::fromLatin1(png.toBase64()));
}

void AdBanner::showAd(const AdItem& ad)
{
    // The ad's own texts stay as they are; the banner's note on a picture
    // still loading follows the language.
    wording::setText(m_label, [this, ad] { return renderAd(ad); });
}

void AdBanner::requestImage(const AdItem& ad)
{
    QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(ad.imageUrl, QUrl::TolerantMode)));
    reply->setProperty("adImageUrl", ad.imageUrl);
    reply->setProperty("isImageRequest", true);
    limitReply(reply, ads::kMostPictureBytes);
    ++m_pictureRequests;
}

void AdBanner::onImageLoaded(QNetworkReply* reply)
{
    reply->deleteLater();
    const QString url = reply->property("adImageUrl").toString();
    if (reply->error() != QNetworkReply::NoError) {
        pictureDecoded(url, QImage()); // failed or refused: the ad shows as text
        return;
    }
    // Decoding a large picture takes long: it is done on the worker pool.
    workers::start([decoding = m_decoding, url, data = reply->readAll()] {
        if (decoding->cancelled())
            return;
        const QImage picture = decodePicture(data);
        // Not a picture, one of absurd dimensions, or one too thin to draw:
        // a null picture, and the ad shows as text.
        decoding->post([url, picture](AdBanner* banner) { banner->pictureDecoded(url, picture); });
    });
}

void AdBanner::pictureDecoded(const QString& url, const QImage& picture)
{
    m_imageCache.insert(url, picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    if (m_currentIndex < m_ads.size() && m_ads.at(m_currentIndex).imageUrl == url)
        showAd(m_ads.at(m_currentIndex));
}

void AdBanner::rotateAd()
{
    if (m_ads.isEmpty())
        return;
    m_currentIndex = (m_currentIndex + 1) % m_ads.size();
    showAd(m_ads.at(m_currentIndex));
}

bool AdBanner::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The window's first frame is painted while this event is handled.
    if (watched == window() && watched != m_label && type == QEvent::UpdateRequest && !m_fetchStarted)
        QMetaObject::invokeMethod(this, &AdBanner::fetchAds, Qt::QueuedConnection);
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    if (watched == m_label && mouse && m_currentIndex < m_ads.size()) {
        const QString link = ads::safeLink(m_ads.at(m_currentIndex));
        if (!link.isEmpty()) {
            // The press opens the link; the release and a double click are
            // taken too, or the label's own link handling would open it again.
            if (type == QEvent::MouseButtonPress)
                QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brontel
