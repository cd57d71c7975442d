#pragma once

#include "adbanner/AdItem.h"

#include <QList>
#include <QMap>
#include <QNetworkReply> // slot arguments need the complete type
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QTimer;

namespace brontel {

// The header bar's advertising banner: one ad at a time as a line of rich
// text, the next one every five seconds, pictures inlined once downloaded,
// and a press anywhere on it opening the ad's link.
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
    void loadDefaultAds();
    void showAd(const AdItem& ad);
    void requestImage(const AdItem& ad);
    void startRotation();

    QLabel* m_label = nullptr;
    QTimer* m_rotateTimer = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QString m_product;
    QList<AdItem> m_ads;
    int m_currentIndex = 0;
    QMap<QString, QPixmap> m_imageCache;
};

} // namespace brontel
