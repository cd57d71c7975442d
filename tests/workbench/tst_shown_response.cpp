// What arrived is what is shown: the body in its charset, the server's
// status line, every header line, Raw and Pretty, pictures and bytes, and
// nothing of an older response taken for a newer one.
#include "LocalServer.h"
#include "Pictures.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "core/response/ResponseFormat.h"
#include "gui/response/PictureView.h"
#include "gui/response/ResponseBodyPage.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QGuiApplication>
#include <QStringEncoder>
#include <QTabBar>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

// encode() returns a proxy that refers to the encoder. The QByteArray return type turns it into
// bytes before the encoder goes out of scope.
QByteArray encoded(const QString& text, const char* charset)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

} // namespace

// Checks the whole path from the bytes a local server sends to what the window shows, copies and
// finds. Most tests register a route, through serve() or directly, send the request with a fresh
// Workbench and read the widgets. Text can still be on its way into the view, or to the clipboard,
// after the request has ended, so shown() and copied() wait for that work before anything is
// compared. The server is shared by all tests, and registering a path again replaces its answer.
class TestShownResponse : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    QString serve(const QByteArray& path, const QByteArray& contentType, const QByteArray& body)
    {
        LocalServer::Response response;
        // An empty contentType means that this route sets no Content-Type header at all, which
        // leaves the bytes alone to tell what the body is.
        if (!contentType.isEmpty())
            response.headers = {{"Content-Type", contentType}};
        response.body = body;
        m_server.route(path, response);
        return m_server.url(QString::fromLatin1(path));
    }

    static brontel::ResponseBodyPage* page(Workbench& wb)
    {
        return wb.find<brontel::ResponseBodyPage>("responseBodyPage");
    }

    static QString copied(Workbench& wb)
    {
        // Cleared first, so that text from an earlier copy cannot pass for this one. If the wait
        // below times out, the comparison in the caller fails.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(wb.find<QPushButton>("copyResponseButton"), Qt::LeftButton);
        auto* view = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
        // Copying a large body goes on after the click returns, so the clipboard is read once the
        // view has finished.
        testsupport::waitUntil([view] { return !view->isWorkingOnText(); }, 30000);
        return QGuiApplication::clipboard()->text();
    }

    // Types `text` as an input method commits it (as Chinese is typed).
    static void typeCommitted(QWidget* field, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    }

    // True once the view has put in all of the text, false after 30 seconds. Reading the view
    // earlier could give part of a large body.
    static bool shown(Workbench& wb)
    {
        auto* view = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
        return testsupport::waitUntil([view] { return !view->isShowing(); }, 30000);
    }

private slots:
    void textInItsCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The term has to occur exactly once in the text, since the test expects the count "1/1".
        QTest::addColumn<QString>("term"); // found once by the find bar
        const QString chinese = QStringLiteral("中文页面，编码 GBK：你好，世界。");
        QTest::newRow("GBK") << QByteArray("text/html; charset=GBK") << encoded(chinese, "GBK") << chinese
                             << QStringLiteral("你好");
        const QString simple = QStringLiteral("简体中文网页，编码是 GB2312。");
        QTest::newRow("GB2312") << QByteArray("text/plain; charset=gb2312") << encoded(simple, "GB2312")
                                << simple << QStringLiteral("网页");
        // Both 㐀 and 😀 lie outside GBK and take four bytes each in GB18030, so decoding with the
        // smaller charset would fail here. 😀 is also a surrogate pair in a QString.
        const QString rare = QStringLiteral("GB18030 也有：㐀 和 😀");
        QTest::newRow("GB18030") << QByteArray("text/plain; charset=GB18030") << encoded(rare, "GB18030") << rare
                                 << QStringLiteral("㐀");
        const QString traditional = QStringLiteral("繁體中文網頁，編碼是 Big5。");
        QTest::newRow("Big5") << QByteArray("text/html; charset=big5") << encoded(traditional, "Big5")
                              << traditional << QStringLiteral("網頁");
        const QString japanese = QStringLiteral("日本語のページ、シフトJIS。");
        QTest::newRow("Shift_JIS") << QByteArray("text/plain; charset=Shift_JIS") << encoded(japanese, "Shift_JIS")
                                   << japanese << QStringLiteral("ページ");
        QTest::newRow("ISO-8859-1") << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("caf\xe9 na\xefve")
                                    << QStringLiteral("café naïve") << QStringLiteral("café");
        // The bytes 0x93, 0x94 and 0x80 are curly quotes and the euro sign in windows-1252, but
        // control characters in ISO-8859-1.
        QTest::newRow("windows-1252") << QByteArray("text/plain; charset=windows-1252")
                                      << QByteArray("\x93quoted\x94 \x80 5") << QStringLiteral("“quoted” € 5")
                                      << QStringLiteral("€");
        // The header names no charset, so the one in the page's own meta tag has to be found
        // before the page can be decoded.
        const QString page = QStringLiteral("<html><head><meta charset=\"gbk\"></head><body>网页正文</body></html>");
        QTest::newRow("meta, no charset in the header")
            << QByteArray("text/html") << encoded(page, "GBK") << page << QStringLiteral("正文");
        // The mark FF FE decides for UTF-16, little end first, and is not part of the text shown.
        QTest::newRow("byte-order mark") << QByteArray("text/plain")
                                         << QByteArray("\xff\xfe") + encoded(QStringLiteral("标记 UTF-16"), "UTF-16LE")
                                         << QStringLiteral("标记 UTF-16") << QStringLiteral("标记");
        QTest::newRow("nothing said: UTF-8") << QByteArray("text/plain") << QStringLiteral("只是 UTF-8").toUtf8()
                                             << QStringLiteral("只是 UTF-8") << QStringLiteral("只是");
        // JSON is UTF-8 by its standard, so the charset parameter is ignored. The expected text is
        // indented because JSON is shown in Pretty form by default.
        QTest::newRow("JSON stays UTF-8") << QByteArray("application/json; charset=GBK")
                                          << QStringLiteral("[\"值\"]").toUtf8()
                                          << QStringLiteral("[\n    \"值\"\n]\n") << QStringLiteral("值");
        const QString lines = QStringLiteral("第 %1 行：较长的 GBK 正文\n");
        QString large;
        for (int i = 0; i < 4000; ++i)
            large += lines.arg(i);
        QTest::newRow("GBK, large") << QByteArray("text/plain; charset=GBK") << encoded(large, "GBK") << large
                                    << QStringLiteral("第 3999 行");
        // A character the body leaves unfinished is one U+FFFD, small or large.
        QTest::newRow("UTF-8 ending inside a character")
            << QByteArray("text/plain") << QByteArray("abc\xe4\xb8") << QStringLiteral("abc\ufffd")
            << QStringLiteral("abc");
        // 0xD6 is the first half of a two-byte character in GBK and nothing follows it. The
        // decoder has to report the half it still holds at the end, as one U+FFFD.
        QTest::newRow("GBK, large, ending inside a character")
            << QByteArray("text/plain; charset=GBK") << encoded(large, "GBK") + "\xd6" << large + QChar(0xfffd)
            << QStringLiteral("第 3999 行");
        // The bytes 00 D8 are the high surrogate D800, which needs a low one after it. It becomes
        // U+FFFD, and the "!" that follows must not be swallowed with it. The length 4 is given
        // because the literal contains zero bytes.
        QTest::newRow("UTF-16, large, with a lone surrogate")
            << QByteArray("text/plain; charset=utf-16le")
            << encoded(large, "UTF-16LE") + QByteArray("\x00\xd8!\x00", 4) << large + QStringLiteral("\ufffd!")
            << QStringLiteral("第 3999 行");
        // The mark wins over the header's charset. The literal is split because "c" and "a" are
        // hex digits and would extend the escape \xbf.
        QTest::newRow("a byte-order mark over the header")
            << QByteArray("text/plain; charset=iso-8859-1") << QByteArray("\xef\xbb\xbf" "caf\xc3\xa9")
            << QStringLiteral("café") << QStringLiteral("café");
        // The bytes are not valid UTF-8 and no charset is named, so a Western one is used. It has
        // to be windows-1252 rather than strict Latin-1, as 0x93 and 0x94 come out as curly
        // quotes.
        QTest::newRow("Latin-1 without a charset")
            << QByteArray("text/plain") << QByteArray("caf\xe9 cr\xe8me \x93" "br\xfbl\xe9" "e\x94")
            << QStringLiteral("café crème “brûlée”") << QStringLiteral("brûlée");
        // Pages labelled gb2312 often use the larger GBK. The pair 88 40 exists in GBK but not in
        // GB2312, whose lead bytes start at A1.
        QTest::newRow("gb2312 read as GBK") << QByteArray("text/plain; charset=gb2312") << QByteArray("\x88\x40 \xd6\xd0")
                                            << QStringLiteral("園 中") << QStringLiteral("園");
    }

    void textInItsCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, term);
        Workbench wb;
        wb.widget.show();
        // Rows share one path, so each run replaces the answer of the row before.
        wb.url->setText(serve("/charset", contentType, body));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown(wb));
        QCOMPARE(page(wb)->kind(), brontel::response::BodyKind::Text);
        QCOMPARE(wb.responseBody->toPlainText(), text);
        QCOMPARE(copied(wb), text);
        // The find bar searches the same text.
        wb.url->setFocus();
        // Ctrl+F is pressed in the URL field, so the find bar must open while the focus is outside
        // the body view.
        QTest::keyClick(wb.url, Qt::Key_F, Qt::ControlModifier);
        typeCommitted(wb.find<QLineEdit>("findField"), term);
        // One match, and it is the current one. A wrongly decoded body would not contain the term.
        BRONTEL_WAIT_UNTIL(wb.find<QLabel>("findCount")->text() == QStringLiteral("1/1"), 10000);
    }

    void theServersStatusLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("color");
        QTest::newRow("201") << 201 << QByteArray("Created") << "201 Created"
                             << "#10B981";
        QTest::newRow("204") << 204 << QByteArray("No Content") << "204 No Content"
                             << "#10B981";
        // The redirect is followed, so the status row shows the answer of /final and not the 301.
        QTest::newRow("301, followed") << 301 << QByteArray("Moved Permanently") << "200 OK"
                                       << "#10B981";
        QTest::newRow("404") << 404 << QByteArray("Not Found") << "404 Not Found"
                             << "#EF4444";
        QTest::newRow("418") << 418 << QByteArray("I'm a teapot") << "418 I'm a teapot"
                             << "#EF4444";
        QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << "500 Internal Server Error"
                             << "#EF4444";
        QTest::newRow("a phrase of its own") << 200 << QByteArray("Fine Thanks") << "200 Fine Thanks"
                                             << "#10B981";
        // A server may leave the phrase out. The standard one for the code fills the gap.
        QTest::newRow("no phrase: the standard one") << 404 << QByteArray() << "404 Not Found"
                                                     << "#EF4444";
        QTest::newRow("a UTF-8 phrase") << 200 << QByteArray("caf\xc3\xa9 \xe5\xa5\xbd") << "200 café 好"
                                        << "#10B981";
        // A lone E9 is not valid UTF-8, so the phrase is read as Latin-1 instead. The row above
        // shows that UTF-8 is preferred where it fits.
        QTest::newRow("a Latin-1 phrase") << 200 << QByteArray("caf\xe9") << "200 café" << "#10B981";
        // C2 AD is a soft hyphen and E2 80 AE a right-to-left override, which could make the text
        // after it read backwards. Both are dropped, leaving "OK evil". The literal is split
        // because "e" is a hex digit.
        QTest::newRow("format controls in the phrase")
            << 200 << QByteArray("O\xc2\xadK \xe2\x80\xae" "evil") << "200 OK evil" << "#10B981";
    }

    void theServersStatusLine()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(QString, shown);
        QFETCH(QString, color);
        LocalServer::Response response;
        response.status = status;
        response.reason = reason;
        // A 204 answer has no body by the HTTP standard; sending one would leave stray bytes on
        // the connection.
        response.body = status == 204 ? QByteArray() : QByteArray("answer");
        if (status == 301)
            response.headers = {{"Location", "/final"}};
        m_server.route("/status", response);
        LocalServer::Response final;
        final.body = "final";
        m_server.route("/final", final);
        Workbench wb;
        wb.url->setText(m_server.url(QStringLiteral("/status")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), shown);
        QVERIFY2(wb.status->styleSheet().contains(color), qPrintable(wb.status->styleSheet()));
        // The exchange page reads the phrase the same way.
        const QString page = wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
        // After a redirect, shown belongs to the second answer, so the page is checked for answers
        // that came directly.
        if (status != 301)
            QVERIFY2(page.contains(QStringLiteral("   ") + shown + QLatin1Char('\n')), qPrintable(page));
    }

    // A header value that is not UTF-8 reads as Latin-1 on the Headers page,
    // as on the Exchange page (which shows a redirect's answer lines).
    void aHeaderValueReadsTheSameOnBothPages()
    {
        // The redirect's headers are read on the Exchange page and the final answer's on the
        // Headers page, which is why both answers carry the same X-Name.
        LocalServer::Response moved;
        moved.status = 302;
        moved.reason = "Found";
        moved.headers = {{"Location", "/latin"}, {"X-Name", "caf\xe9"}};
        m_server.route("/moved", moved);
        LocalServer::Response latin;
        // One value is Latin-1 and the other UTF-8 within the same response, so the charset has to
        // be settled for each value and not for the headers as a whole.
        latin.headers = {{"X-Name", "caf\xe9"}, {"X-Utf8", "\xe5\xa5\xbd"}};
        latin.body = "ok";
        m_server.route("/latin", latin);
        Workbench wb;
        wb.url->setText(m_server.url(QStringLiteral("/moved")));
        QVERIFY(wb.sendAndWait());
        BRONTEL_WAIT_UNTIL(wb.responseHeaders->toPlainText().contains(QStringLiteral("X-Name")), 10000);
        const QString headers = wb.responseHeaders->toPlainText();
        QVERIFY2(headers.contains(QStringLiteral("X-Name: café\n")), qPrintable(headers));
        QVERIFY2(headers.contains(QStringLiteral("X-Utf8: 好\n")), qPrintable(headers));
        const QString page = wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
        QVERIFY2(page.contains(QStringLiteral("X-Name: café\n")), qPrintable(page));
    }

    void everySetCookieLineWithItsName()
    {
        LocalServer::Response response;
        // X-Other stands between the two cookies, yet the page is expected to list them one after
        // the other. Each keeps its own line and name; cookies joined by commas could not be told
        // apart, as a cookie's expiry date may contain one.
        response.headers = {{"Set-Cookie", "sid=abc123; Path=/"}, {"X-Other", "1"},
                            {"Set-Cookie", "theme=dark; Path=/"}};
        m_server.route("/cookies", response);
        Workbench wb;
        wb.url->setText(m_server.url(QStringLiteral("/cookies")));
        QVERIFY(wb.sendAndWait());
        const QString headers = wb.responseHeaders->toPlainText();
        QVERIFY2(headers.contains(QStringLiteral("Set-Cookie: sid=abc123; Path=/\nSet-Cookie: theme=dark; Path=/\n")),
                 qPrintable(headers));
    }

    void rawAndPretty_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("small") << QByteArray("{\"zeta\": 1, \"alpha\": [2,3]}");
        // "zeta" comes first and "alpha" last, so the sorted form cannot be mistaken for the body
        // as it arrived.
        QByteArray large = "{\"zeta\": 1, \"items\": [";
        for (int i = 0; i < 3000; ++i)
            large += (i ? "," : "") + QByteArray("{\"name\": \"item ") + QByteArray::number(i) + "\", \"id\": " +
                     QByteArray::number(i) + "}";
        large += "], \"alpha\": 2}";
        QTest::newRow("larger than shown at once") << large;
    }

    void rawAndPretty()
    {
        QFETCH(QByteArray, body);
        Workbench wb;
        wb.widget.show();
        wb.url->setText(serve("/json", "application/json", body));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown(wb));
        // Pretty by default: indented, keys sorted.
        const QString pretty = copied(wb);
        // The indented text starts with "alpha" although "zeta" was sent first, so the keys were
        // sorted for small and large bodies alike.
        QVERIFY(pretty.startsWith(QStringLiteral("{\n    \"alpha\"")));
        QCOMPARE(wb.responseBody->toPlainText(), pretty);
        // Raw: as it arrived, copied and found so.
        QTest::mouseClick(wb.find<QPushButton>("rawButton"), Qt::LeftButton);
        QVERIFY(shown(wb));
        QCOMPARE(static_cast<brontel::ResponseTextEdit*>(wb.responseBody)->shownText(), QString::fromUtf8(body));
        QCOMPARE(copied(wb), QString::fromUtf8(body));
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_F, Qt::ControlModifier);
        // In the Pretty text a newline follows the opening brace, so this term can match in the
        // Raw text alone. It shows that the search follows the switch.
        QTest::keyClicks(wb.find<QLineEdit>("findField"), QStringLiteral("{\"zeta\": 1,"));
        BRONTEL_WAIT_UNTIL(wb.find<QLabel>("findCount")->text() == QStringLiteral("1/1"), 10000);
        // The choice holds for the next response, and goes back.
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown(wb));
        QCOMPARE(copied(wb), QString::fromUtf8(body));
        QTest::mouseClick(wb.find<QPushButton>("prettyButton"), Qt::LeftButton);
        QVERIFY(shown(wb));
        QCOMPARE(copied(wb), pretty);
        // The switch is shown with the Body page only, where it acts.
        QTabBar* tabs = wb.responseTabs->tabBar();
        auto* raw = wb.find<QPushButton>("rawButton");
        // Ends on 0, the Body page, so the buttons are seen to come back and not just to go away.
        for (int tab : {1, 2, 0}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            QCOMPARE(wb.responseTabs->currentIndex(), tab);
            QCOMPARE(raw->isVisible(), tab == 0);
        }
    }

    // Indented, this JSON is far longer than the view holds: the notice
    // points to Raw, where all of it is seen and found.
    void aJsonBodyOverTheCapIsWholeInRaw()
    {
        // Each bracket gets its own line when indented. The 2000 lines of one chain average about
        // 2000 blanks, so a chain grows to some 4 million characters and five of them to 20
        // million, from a body of about 10,000 bytes.
        const QByteArray chain = QByteArray(1000, '[') + QByteArray(1000, ']');
        const QByteArray body = "[" + QByteArray(chain + ",").repeated(5) + "\"the-last-item\"]";
        Workbench wb;
        wb.widget.show();
        wb.url->setText(serve("/deep", "application/json", body));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown(wb));
        auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        // The text is cut and ends in a notice pointing to Raw, and the last item, which lies
        // behind the cut, must not be in it.
        QVERIFY(view->shownText().endsWith(QStringLiteral("选 Raw 可看到并查找整个响应体，复制响应可得到完整的原始内容]\n")));
        QVERIFY(!view->shownText().contains(QLatin1String("the-last-item")));
        QTest::mouseClick(wb.find<QPushButton>("rawButton"), Qt::LeftButton);
        QVERIFY(shown(wb));
        // In Raw nothing is added for indentation, so the same body fits whole and its last item
        // can be found.
        QCOMPARE(view->shownText(), QString::fromUtf8(body));
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(wb.find<QLineEdit>("findField"), QStringLiteral("the-last-item"));
        BRONTEL_WAIT_UNTIL(wb.find<QLabel>("findCount")->text() == QStringLiteral("1/1"), 10000);
        // The choice carries over to later responses, so the test puts Pretty back.
        QTest::mouseClick(wb.find<QPushButton>("prettyButton"), Qt::LeftButton);
    }

    void picturesAndBytes_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // This column also steers the test: with a caption the picture view is expected, without
        // one the hex dump that starts with firstLine.
        QTest::addColumn<QString>("caption"); // empty: shown as a hex dump
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("PNG") << QByteArray("image/png") << testsupport::png(40, 30)
                             << QStringLiteral("PNG · 40 × 30 px · ") << QString();
        // No type is sent, so the format has to be recognised from the first bytes.
        QTest::newRow("JPEG without a type") << QByteArray() << testsupport::picture(64, 48, "JPG")
                                             << QStringLiteral("JPEG · 64 × 48 px · ") << QString();
        // The bytes of a picture outweigh a type that says text.
        QTest::newRow("PNG behind a text type") << QByteArray("text/html") << testsupport::png(8, 8)
                                                << QStringLiteral("PNG · 8 × 8 px · ") << QString();
        QByteArray bytes(100 * 1024, '\0');
        // 7 is odd, so a run of 256 bytes takes each value once, zero and control bytes included,
        // and cannot pass for text. i / 256 shifts each run by one, so neighbouring runs differ.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 256);
        QTest::newRow("bytes") << QByteArray("application/octet-stream") << bytes << QString()
                               << QStringLiteral("[二进制内容，100.0 KB（102400 字节）：以下是前 64.0 KB 的十六进制；"
                                                 "保存响应 (Ctrl+S) 可得到全部内容]");
        // Short enough to be dumped whole, so the notice does not speak of the first 64 KB. The
        // length keeps the zero byte at the end.
        QTest::newRow("a few bytes") << QByteArray() << QByteArray("\x01\x02\x03\0", 4) << QString()
                                     << QStringLiteral("[二进制内容，4 B（4 字节）：以下是十六进制；保存响应 (Ctrl+S) "
                                                       "可得到原始字节]");
        // The claimed size alone has to be enough for a refusal. At four bytes per pixel, decoding
        // would ask for 40 GB. The reason follows the colon and is not compared.
        QTest::newRow("a picture claiming 100000 × 100000 px")
            << QByteArray("image/png") << testsupport::pngClaiming(100000, 100000) << QString()
            << QStringLiteral("[无法显示图片：PNG 100000 × 100000 px: ");
        // Read up to 64 MB only: a picture body is joined whole to be read.
        QTest::newRow("a picture over 64 MB")
            << QByteArray("image/png") << testsupport::png(40, 30) + QByteArray(64 * 1024 * 1024, '\0')
            << QString() << QStringLiteral("[图片过大：64.0 MB，超过上限 64.0 MB，不解码]");
        // The PNG signature is there but nothing usable follows. Such a body counts as a picture
        // that failed and gets a message with a hex dump, whereas one without a signature is
        // treated as text.
        QTest::newRow("a broken picture")
            << QByteArray("image/png") << QByteArray("\x89PNG\r\n\x1a\nbroken", 14) << QString()
            << QStringLiteral("[无法显示图片：");
    }

    void picturesAndBytes()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, caption);
        QFETCH(QString, firstLine);
        Workbench wb;
        wb.widget.show();
        wb.url->setText(serve("/bytes", contentType, body));
        QVERIFY(wb.sendAndWait());
        auto* picture = wb.find<brontel::PictureView>("pictureView");
        if (!caption.isEmpty()) {
            // The picture may be decoded after the request has ended, so the page is given time to
            // switch to it.
            BRONTEL_WAIT_UNTIL(page(wb)->currentWidget() == picture, 10000);
            QVERIFY2(picture->caption().startsWith(caption), qPrintable(picture->caption()));
            QVERIFY(picture->isVisible());
            QCOMPARE(wb.responseBody->toPlainText(), QString()); // never decoded as text
            // Raw and Pretty mean nothing for a picture.
            QVERIFY(!wb.find<QPushButton>("rawButton")->isEnabled());
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(wb.find<QPushButton>("copyResponseButton"), Qt::LeftButton);
            // Copying puts the picture on the clipboard, not text. Comparing the dimensions is
            // enough to tell that it is the decoded one.
            QCOMPARE(QGuiApplication::clipboard()->image().size(), picture->image().size());
            return;
        }
        // The offset of the first dump line shows that the dump has begun to arrive, and shown()
        // then waits for the rest.
        BRONTEL_WAIT_UNTIL(wb.responseBody->toPlainText().contains(QLatin1String("00000000  ")), 10000);
        QVERIFY(shown(wb));
        const QString text = wb.responseBody->toPlainText();
        QVERIFY2(text.startsWith(firstLine), qPrintable(text.left(200)));
        // A line holds the offset, two blanks, eight bytes in hex and a wider gap. The four-byte
        // body passes as well, since the missing bytes leave at least two blanks.
        QVERIFY(text.contains(QStringLiteral("00000000  ") +
                              QString::fromLatin1(body.left(8).toHex(' ')) + QStringLiteral("  ")));
        QCOMPARE(page(wb)->currentWidget(), wb.responseBody);
        // At most the first 64 KB: 4096 lines of 16 bytes.
        QVERIFY(!text.contains(QLatin1String("\n00010000  ")));
        // The size label gives the whole body, not the part that is dumped.
        QCOMPARE(wb.size->text(), brontel::response::sizeText(body.size()));
    }

    // A page served as a picture, without a picture's bytes, is shown as the
    // text it is, with a note; the next response takes the note away.
    void anErrorPageServedAsAPictureIsText()
    {
        Workbench wb;
        wb.widget.show();
        // The type says picture, but the bytes carry no picture signature, so this goes to the
        // text view and not to the failed-picture message.
        const QByteArray html("<html><body><h1>502 Bad Gateway</h1></body></html>");
        wb.url->setText(serve("/error.png", "image/png", html));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown(wb));
        QCOMPARE(wb.responseBody->toPlainText(), QString::fromLatin1(html));
        QCOMPARE(page(wb)->currentWidget(), wb.responseBody);
        auto* note = wb.find<QLabel>("typeNoteLabel");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("内容类型是 image/png，但响应体不是图片：按文本显示"));
        wb.url->setText(serve("/real.png", "image/png", testsupport::png(4, 4)));
        QVERIFY(wb.sendAndWait());
        BRONTEL_WAIT_UNTIL(page(wb)->currentWidget() == wb.find<brontel::PictureView>("pictureView"), 10000);
        // The note is about one response. Left standing, it would claim that the real picture
        // beside it is none.
        QVERIFY(!note->isVisible());
    }

    void theViewsAreEmptiedWhenARequestStarts()
    {
        LocalServer::Response first;
        first.headers = {{"X-First", "1"}};
        first.body = "first body";
        m_server.route("/first", first);
        LocalServer::Response hang;
        // The server takes the request and never answers, which holds the window in its busy state
        // for as long as the checks need.
        hang.hang = true;
        m_server.route("/hang", hang);
        Workbench wb;
        wb.url->setText(m_server.url(QStringLiteral("/first")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("first body"));
        wb.url->setText(m_server.url(QStringLiteral("/hang")));
        QTest::mouseClick(wb.send, Qt::LeftButton);
        QVERIFY(wb.isBusy());
        // Checked right after the click, without a wait: the old response has to go when the
        // request starts, not when the next answer arrives.
        QCOMPARE(wb.responseBody->toPlainText(), QString());
        QCOMPARE(wb.responseHeaders->toPlainText(), QString());
        QCOMPARE(wb.status->text(), QStringLiteral("请求中.."));
        // While a request runs, the same button cancels it.
        wb.send->click(); // cancel
        QVERIFY(!wb.isBusy());
        wb.url->setText(m_server.url(QStringLiteral("/first")));
        // The same request again, to show that the views fill normally after a cancel.
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("first body"));
        QVERIFY(wb.responseHeaders->toPlainText().contains(QStringLiteral("X-First: 1")));
    }

    void progressWhileTheBodyArrives_data()
    {
        QTest::addColumn<bool>("lengthKnown");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("pattern");
        // 480.0 KB is the total of the 30 chunks of 16 KB sent by the test. The total can be shown
        // when the server announces a length, so the patterns without one leave it out.
        QTest::newRow("length known") << true << 0
                                      << "^请求中\\.\\. \\d+(\\.\\d)? KB / 480\\.0 KB · \\d+ KB/s$";
        QTest::newRow("length unknown") << false << 0 << "^请求中\\.\\. \\d+(\\.\\d)? KB · \\d+ KB/s$";
        QTest::newRow("English, length known")
            << true << 1 << "^Requesting… \\d+(\\.\\d)? KB / 480\\.0 KB · \\d+ KB/s$";
        QTest::newRow("English, length unknown") << false << 1 << "^Requesting… \\d+(\\.\\d)? KB · \\d+ KB/s$";
    }

    // A slow body: what has arrived and how fast, a few times a second.
    void progressWhileTheBodyArrives()
    {
        QFETCH(bool, lengthKnown);
        QFETCH(int, language);
        QFETCH(QString, pattern);
        constexpr int kChunk = 16 * 1024;
        constexpr int kChunks = 30;
        LocalServer::Response slow;
        slow.custom = [lengthKnown](QTcpSocket* socket) {
            // Without a Content-Length, the closing of the connection marks the end of the body,
            // and the client cannot know the total before that.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" +
                          (lengthKnown ? "Content-Length: " + QByteArray::number(kChunk * kChunks) + "\r\n"
                                       : QByteArray("Connection: close\r\n")) +
                          "\r\n");
            // Owned by the socket, so the timer ends with the connection.
            auto* timer = new QTimer(socket);
            // The counter has to outlive this function, which returns before the first tick, so it
            // is shared and not a local captured by reference.
            auto sent = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent] {
                socket->write(QByteArray(kChunk, 'x'));
                // After the thirtieth chunk the connection is closed. disconnectFromHost first
                // sends what is still waiting to be written, so the last chunk is not lost.
                if (++*sent == kChunks) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(50);
        };
        m_server.route("/slow", slow);
        // The language is global to the process. The guard sets Chinese again even when a check
        // fails, and as it is declared before the Workbench it runs after the window is gone.
        const auto chinese = qScopeGuard([] { brontel::LanguageManager::instance().setLanguage(0); });
        Workbench wb;
        wb.language->setCurrentIndex(language);
        wb.url->setText(m_server.url(QStringLiteral("/slow")));
        QTest::mouseClick(wb.send, Qt::LeftButton);
        QStringList seen;
        const QRegularExpression expected(pattern);
        // The condition doubles as a sampler: whenever it is polled it notes a status text that
        // differs from the last one, until the request has ended.
        testsupport::waitUntil(
            [&] {
                if (seen.isEmpty() || seen.last() != wb.status->text())
                    seen << wb.status->text();
                return !wb.isBusy();
            },
            60000); // 1.5 s of chunks, but a sanitized build with other suites beside it is slow
        QVERIFY(!wb.isBusy());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(wb.size->text(), QStringLiteral("480.0 KB"));
        // Several different figures went by, every one in the expected words.
        seen.removeAll(QStringLiteral("200 OK"));
        // The first words carry no figures and depend on the language, so they are translated
        // before being removed. What remains should be progress texts only.
        seen.removeAll(brontel::LanguageManager::instance().translate(QStringLiteral("请求中..")));
        // Three different figures show that the text is refreshed during the transfer and not set
        // once.
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(QLatin1Char('|'))));
        for (const QString& words : std::as_const(seen))
            QVERIFY2(expected.match(words).hasMatch(), qPrintable(words));
    }

    void historyEntriesShowTheEndOfThePath()
    {
        Workbench wb;
        wb.widget.show();
        // The list needs its real width on screen for the comparison with the text's width below.
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        LocalServer::Response found;
        m_server.route("/very/long/path/to/the/resource", found);
        const QString url = m_server.url(QStringLiteral("/very/long/path/to/the/resource?x=1"));
        wb.url->setText(url);
        QVERIFY(wb.sendAndWait());
        // The latest request is the first row.
        QListWidgetItem* item = wb.history->item(0);
        QCOMPARE(item->text(), QStringLiteral("[200] GET ") + url); // the whole text, elided when drawn
        QCOMPARE(wb.history->textElideMode(), Qt::ElideMiddle);
        // Makes sure that the text really is too wide for the list; otherwise the elide mode would
        // make no visible difference. Eliding in the middle keeps the end of the path in view.
        QVERIFY(wb.history->fontMetrics().horizontalAdvance(item->text()) > wb.history->viewport()->width());
        // Drawn as wide as the list (elided), never scrolled sideways.
        QCOMPARE(wb.history->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(wb.history->width(), 240);
    }
};

// Creates a QApplication, which the widgets and the clipboard need. Including the moc output
// afterwards is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestShownResponse)
#include "tst_shown_response.moc"
