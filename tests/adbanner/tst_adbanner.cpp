// The advertising banner against a feed on a loopback server: parsing,
// fallbacks, rendering, pictures, rotation and clicks, and hostile feeds.
#include "LocalServer.h"
#include "Pictures.h"
#include "ServiceUrls.h"
#include "UrlCatcher.h"
#include "Wait.h"
#include "core/services/Services.h"
#include "gui/ads/AdBanner.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using brontel::AdBanner;
using brontel::AdItem;
using testsupport::LocalServer;
using testsupport::png;
using testsupport::UrlCatcher;

namespace {

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when absent.
qint64 statusKb(const char* key)
{
    // Takes the first line that starts with key. For a line such as "VmRSS:   1234 kB" the key is
    // cut off, the rest is trimmed to "1234 kB", and the part before the space gives 1234.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak resident size afresh at the present size, and returns it.
qint64 resetPeakMemoryKb()
{
    // Linux resets the peak (VmHWM) to the current resident size when 5 is written to this file.
    // Where that is not possible the result is -1, which the caller checks for.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    // QFile buffers the byte, so the file is closed to make the kernel see it before the status is
    // read.
    clear.close();
    return statusKb("VmRSS:");
}

// A PNG of one colour (colour type 6: RGBA, 3: a palette), written row by
// row by Python's zlib so that no picture of that size exists in the test.
QByteArray bigPng(int width, int height, int colourType)
{
    // Each row is a filter byte of 0 followed by its pixels: four bytes a pixel for type 6, one
    // palette index for type 3. A row 8000 wide is thus 32001 or 8001 bytes, and as all rows are
    // alike they compress to very little.
    const QString script =
        QStringLiteral(
            "import struct, sys, zlib\n"
            "w, h, t = %1, %2, %3\n"
            "def chunk(kind, data):\n"
            "    body = kind + data\n"
            "    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))\n"
            "row = b'\\0' + (b'\\x10\\x80\\xf0\\xff' * w if t == 6 else b'\\0' * w)\n"
            "z = zlib.compressobj(9)\n"
            "idat = b''.join(z.compress(row) for _ in range(h)) + z.flush()\n"
            "out = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, t, 0, 0, 0))\n"
            "if t == 3: out += chunk(b'PLTE', b'\\x10\\x80\\xf0')\n"
            "sys.stdout.buffer.write(out + chunk(b'IDAT', idat) + chunk(b'IEND', b''))\n")
            .arg(width)
            .arg(height)
            .arg(colourType);
    // If Python cannot be started the result is empty, and the header check in
    // picturesAreBoundedAndDecodedSmall then fails the row.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    python.waitForFinished(60000);
    return python.readAllStandardOutput();
}

// One feed entry. Status 1 lets it through parseFeed, and the target type "product" is why the
// expected texts of these ads carry the 品 badge in #10B981.
QJsonObject ad(const QString& title, const QString& link = QStringLiteral("https://x.example/"),
               const QString& type = QStringLiteral("text"), const QString& image = QString())
{
    return QJsonObject{{QStringLiteral("status"), 1},
                       {QStringLiteral("id"), 7},
                       {QStringLiteral("target_type"), QStringLiteral("product")},
                       {QStringLiteral("ad_type"), type},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("image_url"), image},
                       {QStringLiteral("link_url"), link}};
}

// Wraps the ads in an object with success set to true, without which parseFeed gives no result.
LocalServer::Response feed(const QJsonArray& ads)
{
    LocalServer::Response response;
    response.headers = {{"Content-Type", "application/json"}};
    response.body =
        QJsonDocument(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("ads"), ads}})
            .toJson(QJsonDocument::Compact);
    return response;
}

// For bodies given raw, such as HTML, broken JSON or none, together with the status they arrive
// under.
LocalServer::Response answer(int status, const QByteArray& body)
{
    LocalServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

// The exact HTML expected for a text ad. Link and title are put in as given, so a caller whose
// values hold markup must pass them already escaped.
QString textForm(const QString& color, const QString& badge, const QString& link, const QString& title)
{
    // The four values are filled in by a single arg() call, so a %1 inside a title or link is not
    // mistaken for a marker.
    return QStringLiteral(
               "<span style='background:%1;color:#fff;padding:0 6px;border-radius:2px;font-size:10px;"
               "margin-right:6px;'>%2</span><a href='%3' style='color:#60A5FA;text-decoration:none;"
               "font-size:12px;'>%4</a>")
        .arg(color, badge, link, title);
}

// Decodes the picture embedded in the label's HTML and returns its real pixel size. Without an
// embedded picture the size is invalid; with data that does not decode it is 0 x 0, so neither can
// pass for a drawn picture.
QSize inlinePictureSize(const QString& html)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)'")).match(html);
    if (!match.hasMatch())
        return QSize();
    return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1())).size();
}

} // namespace

// Runs a real AdBanner against a loopback server. One server serves all tests, while each banner
// hangs under a parent widget that the next one replaces. Tests step through the ads by calling
// rotateAd by name, so they need not wait for time to pass.
class TestAdBanner : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalServer> m_server;
    // Members are destroyed in reverse order: the banner's parent first, then this URL setting,
    // then the server it points to.
    std::optional<testsupport::MakerBaseUrl> m_feedUrl; // the feed comes from m_server
    std::unique_ptr<QWidget> m_parent;

    // A banner whose feed is the given reply; waits until the feed was handled.
    AdBanner* bannerWith(const LocalServer::Response& reply)
    {
        // The route has to be in place first, because creating the banner is what starts the feed
        // request.
        m_server->route("/api/ads", reply);
        return makeBanner();
    }

    AdBanner* makeBanner()
    {
        // Replacing the parent deletes the previous banner with it, so pointers from an earlier
        // call are dead after this line.
        m_parent = std::make_unique<QWidget>();
        auto* banner = new AdBanner(QStringLiteral("brontel"), m_parent.get());
        QLabel* l = label(banner);
        // The loading text disappears once the feed has been handled, whether with its own ads or
        // the built-in ones. After 10 seconds the result is null, so callers check it before use.
        if (!testsupport::waitUntil([l] { return !l->text().contains(QStringLiteral("广告加载中")); }, 10000))
            return nullptr;
        return banner;
    }

    // Finds the label by its object name; null if the banner has no label of that name.
    static QLabel* label(AdBanner* banner) { return banner->findChild<QLabel*>(QStringLiteral("adBanner")); }

    // The built-in ads link to the base URL in force, which here is the server's own address.
    QString builtInFirst() const
    {
        return textForm(QStringLiteral("#64748B"), QStringLiteral("AD"), m_server->url(QString()),
                        QStringLiteral("🚀 Halvery Pro — 专业调试工具套件"));
    }

    // A click on the label as a user makes it: press and release, delivered
    // to the label through the application, its event filters included. By
    // default on the middle of the label, where a short ad's link text is.
    static void click(AdBanner* banner, Qt::MouseButton button, QPoint at = QPoint())
    {
        QLabel* l = label(banner);
        // isNull() is also true for the point (0, 0), so that corner cannot be asked for: the
        // click would land in the middle.
        QTest::mouseClick(l, button, {}, at.isNull() ? l->rect().center() : at);
    }

private slots:
    void initTestCase()
    {
        // The server has to exist before the next line, which takes its URL.
        m_server = std::make_unique<LocalServer>();
        m_feedUrl.emplace(m_server->url(QString()));
    }

    // Runs before every test and every data row, so that request counts start from zero. Routes
    // are left as they are, so a test sets the ones it relies on.
    void init() { m_server->requests.clear(); }

    void feedRequestAndFieldReading()
    {
        QJsonObject full = ad(QStringLiteral("Tool"));
        full.insert(QStringLiteral("description"), QStringLiteral("fast"));
        AdBanner* banner = bannerWith(feed(QJsonArray{full}));
        QVERIFY(banner);
        // A text ad needs no picture, so the feed is the only request.
        QCOMPARE(m_server->requests.size(), 1);
        const LocalServer::Request request = m_server->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The product in the query is the name passed to the banner's constructor.
        QCOMPARE(request.target, QByteArray("/api/ads?product=brontel"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(label(banner)->text(),
                 textForm(QStringLiteral("#10B981"), QStringLiteral("品"),
                          QStringLiteral("https://x.example/"), QStringLiteral("Tool")) +
                     QStringLiteral(" <span style='color:#94A3B8;font-size:11px;'>— fast</span>"));
    }

    void unusableFeedsGiveTheBuiltInAds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("{\"success\":true}");
        QTest::newRow("500") << 500 << QByteArray();
        QTest::newRow("200 html") << 200 << QByteArray("<html><body>hi</body></html>");
        // parseFeed accepts this feed and returns an empty list; the banner falls back on an empty
        // list just as it does on a failed request.
        QTest::newRow("empty ads") << 200 << QByteArray(R"({"success":true,"ads":[]})");
        // The feed is valid, but its only ad is dropped for its status, which again leaves an
        // empty list.
        QTest::newRow("no status 1") << 200
                                     << QByteArray(R"({"success":true,"ads":[{"status":0,"title":"x"}]})");
    }

    void unusableFeedsGiveTheBuiltInAds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AdBanner* banner = bannerWith(answer(status, body));
        QVERIFY(banner);
        QCOMPARE(label(banner)->text(), builtInFirst());
        // The call fails, and the test with it, if the banner has no invokable rotateAd. In the
        // same thread it runs directly, so the label is already changed when it returns.
        QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        QCOMPARE(label(banner)->text(), textForm(QStringLiteral("#64748B"), QStringLiteral("AD"),
                                                 m_server->url(QStringLiteral("/docs/quorvik")),
                                                 QStringLiteral("📖 在线文档 — 查看完整使用指南")));
        QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        QVERIFY(label(banner)->text().contains(QStringLiteral("⭐ 更多工具 — 探索 Quorvik 全系产品")));
    }

    void unreachableFeedGivesTheBuiltInAds()
    {
        // Normally nothing listens on port 1 of the loopback address, so the connection is refused
        // at once instead of running into a timeout.
        const testsupport::MakerBaseUrl unreachable(QStringLiteral("http://127.0.0.1:1"));
        // makeBanner is not used here because it waits until the loading text is gone, and that
        // text is checked first.
        m_parent = std::make_unique<QWidget>();
        auto* banner = new AdBanner(QStringLiteral("brontel"), m_parent.get());
        // No event loop has run since the banner was created, so the failure cannot have been
        // handled yet and the loading text must still be there.
        QCOMPARE(label(banner)->text(),
                 QStringLiteral("<span style='color:#64748B;'>▶ 广告加载中...</span>"));
        BRONTEL_WAIT_UNTIL(label(banner)->text().contains(QStringLiteral("Halvery Pro")), 5000);
    }

    void feedReplyIsReleasedOnEveryPath_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("usable") << 200 << feed(QJsonArray{ad(QStringLiteral("a"))}).body;
        QTest::newRow("error status") << 500 << QByteArray();
        QTest::newRow("bad json") << 200 << QByteArray("{");
    }

    void feedReplyIsReleasedOnEveryPath()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->route("/api/ads", answer(status, body));
        m_parent = std::make_unique<QWidget>();
        // Built by hand because makeBanner returns only after the feed was handled, too late to
        // connect to the reply's finished signal.
        auto* banner = new AdBanner(QStringLiteral("brontel"), m_parent.get());
        QPointer<QNetworkReply> feedReply;
        bool finished = false;
        connect(banner->findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished, this,
                [&](QNetworkReply* r) {
                    // A QPointer turns null when its object is deleted, which is how the release
                    // of the reply is seen.
                    feedReply = r;
                    finished = true;
                });
        // This wait has to come first: feedReply starts out null, so the next wait alone would
        // pass before any reply arrived.
        BRONTEL_WAIT_UNTIL(finished, 5000);
        BRONTEL_WAIT_UNTIL(feedReply.isNull(), 5000);
    }

    void renderForms()
    {
        m_parent = std::make_unique<QWidget>();
        // The banner is created while the base URL leads nowhere, so its own feed request does not
        // reach m_server. The setting is held in an optional so that it can be ended right after.
        std::optional<testsupport::MakerBaseUrl> unreachable(std::in_place,
                                                             QStringLiteral("http://127.0.0.1:1"));
        // Lives on the stack under m_parent. It is destroyed at the end of the test and leaves its
        // parent then, so m_parent does not delete it a second time.
        AdBanner banner(QStringLiteral("brontel"), m_parent.get());
        unreachable.reset();

        AdItem item;
        // Markup, an ampersand and a %1 in one title: the first two must be escaped, and the last
        // must survive the filling of the template.
        item.title = QStringLiteral("<b>bold</b> & %1");
        item.linkUrl = QStringLiteral("https://x.example/?a=1&b=2");
        item.targetType = QStringLiteral("line");
        QCOMPARE(banner.renderAd(item), textForm(QStringLiteral("#8B5CF6"), QStringLiteral("线"),
                                                 QStringLiteral("https://x.example/?a=1&amp;b=2"),
                                                 QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; %1")));

        item.targetType = QStringLiteral("Product"); // case matters
        // Without a link the ad still renders, with "#" as its target.
        item.linkUrl.clear();
        item.description = QStringLiteral("<i>d</i>");
        QCOMPARE(
            banner.renderAd(item),
            textForm(QStringLiteral("#64748B"), QStringLiteral("AD"), QStringLiteral("#"),
                     QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; %1")) +
                QStringLiteral(" <span style='color:#94A3B8;font-size:11px;'>— &lt;i&gt;d&lt;/i&gt;</span>"));

        // A picture ad without its picture yet: pending form, no description.
        item.adType = QStringLiteral("image");
        // No picture has been downloaded for this URL, so the pending form is due.
        item.imageUrl = m_server->url(QStringLiteral("/never.png"));
        QCOMPARE(banner.renderAd(item),
                 textForm(QStringLiteral("#64748B"), QStringLiteral("AD"), QStringLiteral("#"),
                          QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; %1")) +
                     QStringLiteral(" <span style='color:#64748B;font-size:11px;'>— 图片加载中...</span>"));
        // A picture ad with an empty picture URL is a text ad.
        item.imageUrl.clear();
        // The description is still set from above; it only gave way to the loading note while a
        // picture was expected.
        QVERIFY(banner.renderAd(item).contains(QStringLiteral("— &lt;i&gt;d&lt;/i&gt;")));
    }

    void pictureSizes_data()
    {
        // The drawn sizes are those that tst_ad_items.cpp checks by calculation; here they pass
        // through download, decoding and embedding.
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("small kept") << QSize(100, 20) << QSize(100, 20);
        QTest::newRow("scaled to 36 high") << QSize(1000, 100) << QSize(360, 36);
        QTest::newRow("capped at 500 wide") << QSize(2000, 40) << QSize(500, 10);
    }

    void pictureSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, shown);
        LocalServer::Response picture;
        picture.headers = {{"Content-Type", "image/png"}};
        picture.body = png(source.width(), source.height());
        m_server->route("/pic.png", picture);
        const QString pictureUrl = m_server->url(QStringLiteral("/pic.png"));
        AdBanner* banner =
            bannerWith(feed(QJsonArray{ad(QStringLiteral("p"), QStringLiteral("https://x.example/p"),
                                          QStringLiteral("image"), pictureUrl)}));
        QVERIFY(banner);
        // bannerWith returns once the feed was handled. The picture comes with a later request, so
        // the label may show the pending form for a while.
        BRONTEL_WAIT_UNTIL(label(banner)->text().startsWith(QLatin1String(
                               "<a href='https://x.example/p' style='text-decoration:none;'><img "
                               "src='data:image/png;base64,")),
                           5000);
        // Ending on the closed link shows that no title or description follows the picture.
        QVERIFY(label(banner)->text().endsWith(
            QLatin1String("' style='max-width:100%;vertical-align:middle;border-radius:3px;'/></a>")));
        QCOMPARE(inlinePictureSize(label(banner)->text()), shown);
    }

    void picturesArriveInTheBackground()
    {
        LocalServer::Response picture;
        // 50 x 10 is within both limits, so the picture is expected at its own size later on.
        picture.body = png(50, 10);
        m_server->route("/shared.png", picture);
        LocalServer::Response missing;
        missing.status = 404;
        m_server->route("/missing.png", missing);
        const QString shared = m_server->url(QStringLiteral("/shared.png"));
        AdBanner* banner = bannerWith(
            feed(QJsonArray{ad(QStringLiteral("text first")),
                            ad(QStringLiteral("pic one"), QStringLiteral("https://x.example/1"),
                               QStringLiteral("image"), shared),
                            ad(QStringLiteral("pic two"), QStringLiteral("https://x.example/2"),
                               QStringLiteral("image"), shared),
                            ad(QStringLiteral("broken"), QStringLiteral("https://x.example/3"),
                               QStringLiteral("image"), m_server->url(QStringLiteral("/missing.png")))}));
        QVERIFY(banner);
        // Two ads with one picture URL start two downloads.
        BRONTEL_WAIT_UNTIL(
            (std::count_if(m_server->requests.cbegin(), m_server->requests.cend(),
                           [](const LocalServer::Request& r) { return r.path == "/shared.png"; })) == (2),
            5000);
        // Both downloads finished and their pictures decoded.
        BRONTEL_WAIT_UNTIL(banner->findChildren<QNetworkReply*>().isEmpty(), 5000);
        // With the replies gone the downloads are over, but decoding runs in worker threads. Once
        // they are done, processEvents delivers their results to the banner.
        QVERIFY(testsupport::waitForWorkers(5000));
        QCoreApplication::processEvents();
        // The picture arrived while the text ad is on show: the label keeps it.
        QVERIFY(label(banner)->text().contains(QLatin1String(">text first</a>")));
        QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        QCOMPARE(inlinePictureSize(label(banner)->text()), QSize(50, 10));
        QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        // Both picture ads show the same picture, so the link is what tells the second from the
        // first.
        QVERIFY(label(banner)->text().contains(QLatin1String("href='https://x.example/2'")));
        QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        // A failed download shows the ad as text.
        QCOMPARE(label(banner)->text(),
                 textForm(QStringLiteral("#10B981"), QStringLiteral("品"),
                          QStringLiteral("https://x.example/3"), QStringLiteral("broken")));
        // The fourth step from the first of four ads leads back to the first.
        QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        QVERIFY(label(banner)->text().contains(QLatin1String(">text first</a>")));
    }

    void rotationWrapsAround()
    {
        AdBanner* banner = bannerWith(feed(
            QJsonArray{ad(QStringLiteral("zero")), ad(QStringLiteral("one")), ad(QStringLiteral("two"))}));
        QVERIFY(banner);
        QStringList seen;
        // Four readings of three ads, so the last one shows the wrap from "two" to "zero".
        for (int i = 0; i < 4; ++i) {
            const QString text = label(banner)->text();
            // In a text ad without a description the last '> closes the tag of the link, so the
            // title starts two characters later and runs to the next <. From "'>zero</a>" this
            // takes "zero".
            seen << text.mid(text.lastIndexOf(QLatin1String("'>")) + 2).section(QLatin1Char('<'), 0, 0);
            QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                    QStringLiteral("zero")}));
    }

    void oneOpenPerClickWhateverTheClick()
    {
        UrlCatcher catcher;
        // Opening an https URL now calls the catcher's open slot instead of starting a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // A failing check returns from the test early, so the handler is removed by a guard.
        // Declared after the catcher, the guard runs before the catcher is destroyed.
        const auto cleanup = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        AdBanner* banner = bannerWith(
            feed(QJsonArray{ad(QStringLiteral("a title long enough to sit under the middle of the banner"),
                               QStringLiteral("https://x.example/go"))}));
        QVERIFY(banner);
        // The points clicked below are computed from the label's size, so the window is given a
        // size and shown first.
        m_parent->resize(600, 40);
        m_parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
        QLabel* l = label(banner);
        int expected = 0;
        // On the link text and beside it, with every button.
        for (const QPoint at : {l->rect().center(), QPoint(2, l->height() / 2)}) {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                click(banner, button, at);
                // Exactly one more each time. If a press were handled both by the link and by the
                // banner, the count would rise by two.
                QCOMPARE(catcher.opened.size(), ++expected);
            }
        }
        // A double click (a click, then the second press delivered as a
        // double click) opens it once.
        click(banner, Qt::LeftButton);
        // Sends the second press as a double-click event, which must not open the link again.
        QTest::mouseDClick(l, Qt::LeftButton, {}, l->rect().center());
        // Six openings came from the loops, so seven are expected after the click and the double
        // click together.
        QCOMPARE(catcher.opened.size(), ++expected);
        QCOMPARE(catcher.opened.last(), QUrl(QStringLiteral("https://x.example/go")));
    }

    void picturesAreBoundedAndDecodedSmall_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("source"); // what the picture's header says (the fixture is checked)
        QTest::addColumn<QString>("form"); // "picture" or "text"
        QTest::addColumn<QSize>("shown");
        QTest::newRow("too thin to draw") << png(1, 1000) << QSize(1, 1000) << "text" << QSize();
        QTest::newRow("too flat to draw") << png(10000, 1) << QSize(10000, 1) << "text" << QSize();
        // 36/4000 of 8000 is 72, so the height limit decides.
        QTest::newRow("8000 x 4000") << bigPng(8000, 4000, 6) << QSize(8000, 4000) << "picture"
                                     << QSize(72, 36);
        // Refused before decoding, or no picture at all: the text form, not
        // "loading" for good.
        QTest::newRow("8000 x 4000 with a palette")
            << bigPng(8000, 4000, 3) << QSize(8000, 4000) << "text" << QSize();
        QTest::newRow("wider than any screen")
            << bigPng(30000, 10, 6) << QSize(30000, 10) << "text" << QSize();
        // The invalid source size is what QImageReader reports for data it does not recognise.
        QTest::newRow("not a picture") << QByteArray("<html>") << QSize() << "text" << QSize();
    }

    void picturesAreBoundedAndDecodedSmall()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QSize, source);
        QFETCH(QString, form);
        QFETCH(QSize, shown);
        // Asks only for the size in the header, without decoding the pixels, to make sure the
        // fixture is the picture the row describes.
        QBuffer header(&picture);
        header.open(QIODevice::ReadOnly);
        QCOMPARE(QImageReader(&header).size(), source);
        LocalServer::Response served;
        served.body = picture;
        m_server->route("/bounded.png", served);
        // The peak is measured from here: an earlier row's must not hide it.
        const qint64 before = resetPeakMemoryKb();
        // Fails here where the kernel offers no way to reset or read the figures, since a
        // difference from -1 would mean nothing.
        QVERIFY(before > 0);
        AdBanner* banner = bannerWith(
            feed(QJsonArray{ad(QStringLiteral("pic"), QStringLiteral("https://x.example/p"),
                               QStringLiteral("image"), m_server->url(QStringLiteral("/bounded.png")))}));
        QVERIFY(banner);
        BRONTEL_WAIT_UNTIL(banner->findChildren<QNetworkReply*>().isEmpty(), 5000);
        // The peak may only be read after decoding has ended, or the memory it takes would be
        // missed.
        QVERIFY(testsupport::waitForWorkers(5000));
        QCoreApplication::processEvents();
        const QString text = label(banner)->text();
        // The exact comparison in the text case also rules out a label that still says the picture
        // is loading.
        if (form == QLatin1String("picture"))
            QCOMPARE(inlinePictureSize(text), shown);
        else
            QCOMPARE(text, textForm(QStringLiteral("#10B981"), QStringLiteral("品"),
                                    QStringLiteral("https://x.example/p"), QStringLiteral("pic")));
        // No full-size copy of a large picture ever existed (8000 x 4000 x 4 bytes).
        const qint64 peak = statusKb("VmHWM:");
        // The limit is 64 MiB in kB. One full RGBA copy of 8000 x 4000 takes 128000000 bytes, or
        // 125000 kB, nearly twice that, so it would show up.
        QVERIFY2(peak - before < 64 * 1024,
                 qPrintable(QStringLiteral("%1 kB over %2 kB").arg(peak - before).arg(before)));
    }

    void endlessRepliesAreStopped()
    {
        // There is no Content-Length, so the client cannot tell the size in advance and has to
        // apply its limit while receiving.
        const QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        LocalServer::Response endless;
        endless.custom = LocalServer::stream(head, QByteArray(64 * 1024, 'z'), 256 * 1024 * 1024);
        m_server->route("/endless.png", endless);
        AdBanner* banner = bannerWith(
            feed(QJsonArray{ad(QStringLiteral("pic"), QStringLiteral("https://x.example/p"),
                               QStringLiteral("image"), m_server->url(QStringLiteral("/endless.png")))}));
        QVERIFY(banner);
        // The picture's download is stopped, and the ad shows as text.
        BRONTEL_WAIT_UNTIL(banner->findChildren<QNetworkReply*>().isEmpty(), 5000);
        QCOMPARE(label(banner)->text(),
                 textForm(QStringLiteral("#10B981"), QStringLiteral("品"),
                          QStringLiteral("https://x.example/p"), QStringLiteral("pic")));

        // An endless feed is stopped too, and the built-in ads rotate.
        LocalServer::Response endlessFeed;
        // It begins like a usable feed with valid ads, but the pieces never close the array. Cut
        // off anywhere, the text is not valid JSON, so the built-in ads are the right outcome.
        endlessFeed.custom = LocalServer::stream(
            head + "{\"success\": true, \"ads\": [",
            QByteArray("{\"status\": 1, \"title\": \"x\"},").repeated(1000), 256 * 1024 * 1024);
        // This deletes the first banner along with its parent, so only fallback may be used from
        // here on.
        AdBanner* fallback = bannerWith(endlessFeed);
        QVERIFY(fallback);
        QCOMPARE(label(fallback)->text(), builtInFirst());
    }

    void hostileFeed()
    {
        UrlCatcher catcher;
        // The schemes that must not be opened get a handler too, so an attempt is counted by the
        // catcher instead of reaching the desktop.
        for (const char* scheme : {"https", "http", "file", "javascript", "evil"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        const auto cleanup = qScopeGuard([] {
            for (const char* scheme : {"https", "http", "file", "javascript", "evil"})
                QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        });
        LocalServer::Response picture;
        picture.body = png(10, 10);
        m_server->route("/local.png", picture);

        AdBanner* banner = bannerWith(feed(
            QJsonArray{ad(QStringLiteral("quote"), QStringLiteral("https://x.example/a' onclick='x\"<>&")),
                       ad(QStringLiteral("script"), QStringLiteral("javascript:alert(1)")),
                       ad(QStringLiteral("file"), QStringLiteral("file:///etc/passwd")),
                       ad(QStringLiteral("custom"), QStringLiteral("evil://run")),
                       ad(QStringLiteral("file picture"), QStringLiteral("https://x.example/f"),
                          QStringLiteral("image"), QStringLiteral("file:///etc/hostname")),
                       ad(QStringLiteral("data picture"), QStringLiteral("https://x.example/d"),
                          QStringLiteral("image"), QStringLiteral("data:image/png;base64,AAAA"))}));
        QVERIFY(banner);

        // The link cannot leave its attribute.
        QVERIFY(label(banner)->text().contains(
            QLatin1String("href='https://x.example/a&#39; onclick=&#39;x&quot;&lt;&gt;&amp;' style=")));
        click(banner, Qt::LeftButton);
        // The first ad has a web link, so its click opens one URL; the count must stay there for
        // the ads that follow.
        QCOMPARE(catcher.opened.size(), 1);

        // Links of other schemes render as "#" and a press is not consumed.
        for (int i = 0; i < 3; ++i) {
            // Steps through the script, file and custom ads, whose links are all refused.
            QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
            QVERIFY(label(banner)->text().contains(QLatin1String("<a href='#'")));
            click(banner, Qt::RightButton);
        }
        // Still the one opening from the first ad: the three presses since then added none.
        QCOMPARE(catcher.opened.size(), 1);

        // Pictures of other schemes are never fetched: the ads show as text.
        for (const char* title : {">file picture</a>", ">data picture</a>"}) {
            // The last two ads are of type image and have web links; only their picture URLs are
            // refused.
            QVERIFY(QMetaObject::invokeMethod(banner, "rotateAd"));
            QVERIFY2(label(banner)->text().contains(QLatin1String(title)), qPrintable(label(banner)->text()));
            QVERIFY(!label(banner)->text().contains(QLatin1String("图片加载中")));
        }
        QCOMPARE(m_server->requests.size(), 1); // the feed only
    }
};

// Unlike the tests of the plain rules, these create widgets and run an event loop, so they need an
// application object.
QTEST_MAIN(TestAdBanner)
#include "tst_adbanner.moc"
