#pragma once

#include "core/ads/AdItem.h"
#include "core/workers/PostBack.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QNetworkReply> // slot arguments need the complete type
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QNetworkAccessManager;
class QTimer;

namespace brontel {

// The header bar's advertising banner: one ad at a time as a line of rich
// text, the next one every five seconds, pictures inlined once downloaded,
// and a press anywhere on it opening the ad's link.
//
// What the feed's server sends is bounded: the feed and each picture are
// read up to a limit (ads::kMostFeedBytes, ads::kMostPictureBytes), pictures
// are decoded off the GUI thread straight at the size they are drawn at, and
// at most ads::kMostPictures are downloaded.
class AdBanner : public QWidget
{
    Q_OBJECT

public:
    AdBanner(const QString& product, QWidget* parent);
    ~AdBanner() override;

    // The rich text of one ad as the banner shows it.
    QString renderAd(const AdItem& ad) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onAdsLoaded(QNetworkReply* reply);
    void onImageLoaded(QNetworkReply* reply);
    void rotateAd();

private:
    void fetchAds();
    void fetchAfterFirstFrame();
    void loadDefaultAds();
    void showAd(const AdItem& ad);
    void requestImage(const AdItem& ad);
    void startRotation();
    void pictureDecoded(const QString& url, const QImage& picture);
    static void limitReply(QNetworkReply* reply, qint64 bytes);

    QLabel* m_label = nullptr;
    QTimer* m_rotateTimer = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QString m_product;
    QList<AdItem> m_ads;
    int m_currentIndex = 0;
    // Pictures at the size they are drawn at; a null pixmap for one too
    // thin or too flat to draw, which shows as text.
    QMap<QString, QPixmap> m_imageCache;
    int m_pictureRequests = 0;
    bool m_fetchStarted = false;
    // Shared with the decoding threads, which post their pictures back
    // while the banner exists.
    using Decoding = PostBack<AdBanner>;
    std::shared_ptr<Decoding> m_decoding;
};

} // namespace brontel
