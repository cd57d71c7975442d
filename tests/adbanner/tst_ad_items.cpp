// The banner's rules, without a banner: feed reading, safe links, badges and
// the size a picture is drawn at.
#include "core/ads/AdItem.h"
#include "gui/ads/AdBadge.h"

#include <QTest>

using brontel::AdItem;
namespace ads = brontel::ads;

// Checks the ads functions on plain values. Qt Test calls each _data slot first and then runs the
// slot of the same name once for every row it added.
class TestAdItems : public QObject
{
    Q_OBJECT

private slots:
    void parseFeed_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QStringList>("titles");
        // Only the JSON value true counts as success; the string "true" makes the whole feed
        // unusable.
        QTest::newRow("success as a string")
            << QByteArray(R"({"success":"true","ads":[{"status":1,"title":"a"}]})") << false << QStringList();
        QTest::newRow("success missing")
            << QByteArray(R"({"ads":[{"status":1,"title":"a"}]})") << false << QStringList();
        QTest::newRow("not an object") << QByteArray(R"([{"status":1}])") << false << QStringList();
        QTest::newRow("html") << QByteArray("<html></html>") << false << QStringList();
        // Usable but empty: the result holds an empty list, which is different from no result at
        // all.
        QTest::newRow("empty ads") << QByteArray(R"({"success":true,"ads":[]})") << true << QStringList();
        QTest::newRow("ads not an array")
            << QByteArray(R"({"success":true,"ads":{}})") << true << QStringList();
        // Status must be the number 1. 1.0 is the same JSON number and passes; "1", 2, a missing
        // status, 1.5 and the bare 5, which is no object, each drop their own entry and leave the
        // rest.
        QTest::newRow("status forms")
            << QByteArray(
                   R"({"success":true,"ads":[{"status":1.0,"title":"one"},{"status":"1","title":"str"},)"
                   R"({"status":2,"title":"two"},{"title":"none"},{"status":1.5,"title":"half"},5]})")
            << true << QStringList{QStringLiteral("one")};
        // Dropping b must neither end the reading nor change the order of the others.
        QTest::newRow("second of five dropped")
            << QByteArray(R"({"success":true,"ads":[{"status":1,"title":"a"},{"status":0,"title":"b"},)"
                          R"({"status":1,"title":"c"},{"status":1,"title":"d"},{"status":1,"title":"e"}]})")
            << true
            << QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")};
        // A title that is not a string does not drop the ad; it is kept with an empty title.
        QTest::newRow("numeric title, unknown keys")
            << QByteArray(R"({"success":true,"extra":1,"ads":[{"status":1,"title":42,"weight":9}]})") << true
            << QStringList{QString()};
    }

    void parseFeed()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, usable);
        QFETCH(QStringList, titles);
        const auto parsed = ads::parseFeed(body);
        QCOMPARE(parsed.has_value(), usable);
        QStringList got;
        // An unusable feed is compared as an empty list, so its rows expect no titles.
        for (const AdItem& item : parsed.value_or(QList<AdItem>{}))
            got << item.title;
        QCOMPARE(got, titles);
    }

    void links_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("safeLink");
        QTest::addColumn<bool>("hasPicture");
        const QString web = QStringLiteral("https://x.example/a");
        QTest::newRow("web link and picture") << "image" << web << "http://x.example/p.png" << web << true;
        // The picture URL is fine here; it is the type "text" that rules the picture out.
        QTest::newRow("text ad with a picture URL")
            << "text" << web << "https://x.example/p.png" << web << false;
        // A refused link comes back as an empty string, not as the original text.
        QTest::newRow("file link, file picture") << "image"
                                                 << "file:///etc/passwd"
                                                 << "file:///p.png"
                                                 << "" << false;
        QTest::newRow("javascript link") << "text"
                                         << "javascript:alert(1)"
                                         << ""
                                         << "" << false;
        // A data: URL is no picture either, although it could hold one.
        QTest::newRow("custom handler") << "image"
                                        << "tel:123"
                                        << "data:image/png;base64,AA"
                                        << "" << false;
        QTest::newRow("no link, empty picture") << "image"
                                                << ""
                                                << ""
                                                << "" << false;
    }

    void links()
    {
        QFETCH(QString, type);
        QFETCH(QString, link);
        QFETCH(QString, picture);
        QFETCH(QString, safeLink);
        QFETCH(bool, hasPicture);
        AdItem item;
        item.adType = type;
        item.linkUrl = link;
        item.imageUrl = picture;
        QCOMPARE(ads::safeLink(item), safeLink);
        QCOMPARE(ads::hasPicture(item), hasPicture);
    }

    void badges_data()
    {
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("product") << "product"
                                 << "#10B981" << QStringLiteral("品");
        QTest::newRow("line") << "line"
                              << "#8B5CF6" << QStringLiteral("线");
        QTest::newRow("global") << "global"
                                << "#64748B"
                                << "AD";
        QTest::newRow("empty") << ""
                               << "#64748B"
                               << "AD";
        // Target types are compared exactly, so "Product" gets the same badge as an unknown type.
        QTest::newRow("case matters") << "Product"
                                      << "#64748B"
                                      << "AD";
    }

    void badges()
    {
        QFETCH(QString, targetType);
        QFETCH(QString, color);
        QFETCH(QString, text);
        const ads::Badge badge = ads::badge(targetType);
        QCOMPARE(badge.color, color);
        QCOMPARE(badge.text, text);
    }

    void drawnSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("small kept") << QSize(100, 20) << QSize(100, 20);
        // 36/100 of 1000 is 360, which is within the 500 limit, so the height decides.
        QTest::newRow("scaled to 36 high") << QSize(1000, 100) << QSize(360, 36);
        // At 36 high this would be 1800 wide, so the width decides instead: 500/2000 of 40 is 10.
        QTest::newRow("capped at 500 wide") << QSize(2000, 40) << QSize(500, 10);
        // At 36 high the width would be 0.036 of a pixel. An invalid size means the picture is not
        // drawn.
        QTest::newRow("too thin") << QSize(1, 1000) << QSize();
        // Capped at 500 wide, the height would be 0.005 of a pixel.
        QTest::newRow("too flat") << QSize(100000, 1) << QSize();
        QTest::newRow("empty") << QSize(0, 0) << QSize();
        // 2000000000 * 36 does not fit in 32 bits, so the scaling has to be done in a wider type
        // to give 36 x 36.
        QTest::newRow("huge, no overflow") << QSize(2000000000, 2000000000) << QSize(36, 36);
    }

    void drawnSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, drawn);
        QCOMPARE(ads::drawnSize(source), drawn);
    }

    void builtInAdsLinkToTheGivenBase()
    {
        const QList<AdItem> items = ads::builtInAds(QStringLiteral("https://maker.example"));
        QCOMPARE(items.size(), 3);
        // Going through safeLink also catches a built-in link with a refused scheme, since that
        // would come back empty.
        for (const AdItem& item : items)
            QVERIFY2(ads::safeLink(item).startsWith(QLatin1String("https://maker.example")),
                     qPrintable(item.linkUrl));
    }
};

// These functions need no application object, so none is created.
QTEST_APPLESS_MAIN(TestAdItems)
#include "tst_ad_items.moc"
