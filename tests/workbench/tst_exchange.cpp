// The Exchange page of real exchanges on loopback: the request as the
// recording server received it, each redirect hop, the moments and the
// certificates as the servers' own files hold them, and what a refused
// connection or a cancel got to.
#include "Gzip.h"
#include "LocalServer.h"
#include "Names.h"
#include "TlsServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/RequestRunner.h"
#include "gui/response/ExchangePage.h"
#include "gui/response/FindBar.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/response/TimingChart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTabBar>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

// A snapshot of the text as the view shows it at this moment. The page is rewritten while an
// exchange runs, when a certificate check ends and on a language switch, so a test that waits for
// a change must call this again each time.
QString pageOf(const Workbench& wb)
{
    return wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
}

// The lines of the page's first section under its title, up to the first
// empty line: the request line and the header lines.
QStringList sentLines(const QString& page)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    // Index 0 is the title, so the lines start at 1 and the index of the first empty line, less
    // one, is their count. With the title, a request line, a Host line and then the empty line at
    // index 3, mid(1, 2) gives the request line and Host.
    return lines.mid(1, lines.indexOf(QString()) - 1);
}

// The SHA-256 fingerprint of a certificate file as the openssl tool prints it.
QString fingerprintOf(const QString& certificateFile)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), certificateFile,
                                              QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                              QStringLiteral("-sha256")});
    // Without an argument this waits 30 seconds at most. The output is read only after it, once
    // the tool has written the whole line.
    openssl.waitForFinished();
    const QString out = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    // Only what follows the equals sign is wanted. In a line such as "sha256 Fingerprint=AB:CD"
    // the sign is at 18, so the text from 19 on, "AB:CD", is kept, the form the page is expected
    // to show too.
    return out.mid(out.indexOf(QLatin1Char('=')) + 1);
}

// Changes the tab with a real mouse click instead of setCurrentIndex. tabRect is in the tab bar's
// own coordinates, so the event has to go to the bar and not to the tab widget. The tests show the
// window first, so that the bar is laid out.
void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

} // namespace

// The plain server and the three TLS servers are started once in initTestCase and shared by the
// test functions, while each test makes a Workbench of its own. Only the plain server's record of
// requests is cleared between tests. A test that needs a port or a count to itself starts its own
// server.
class TestExchange : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalServer> m_server;
    testsupport::TestPki m_pki;
    // The pairs of the two trusted servers are kept because the tests read the fingerprints from
    // their certificate files again and compare them with the page.
    testsupport::TestPki::Pair m_landingPair;
    testsupport::TestPki::Pair m_localhostPair;
    std::unique_ptr<testsupport::TlsServer> m_landing;     // trusted, 127.0.0.1
    std::unique_ptr<testsupport::TlsServer> m_toLanding;   // trusted, localhost, redirects to m_landing
    std::unique_ptr<testsupport::TlsServer> m_selfSigned;  // not trusted

private slots:
    void initTestCase()
    {
        QVERIFY2(m_pki.isValid(), "no test authority");
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(m_pki.authority());
        // The default configuration is shared by the whole process, and is set here before the
        // first Workbench exists. Without the test authority in it the trusted servers would fail
        // verification, and the redirect tests would end in a TLS error instead of 200 OK.
        QSslConfiguration::setDefaultConfiguration(trusted);
        m_landingPair = m_pki.issue(QStringLiteral("landing"), QStringLiteral("IP:127.0.0.1"));
        // This one has to be running before the servers below: its URL, port included, goes into
        // the redirect of m_toLanding and into the Location of /r2.
        m_landing = std::make_unique<testsupport::TlsServer>(m_landingPair);
        m_localhostPair = m_pki.issue(QStringLiteral("localhost"), QStringLiteral("DNS:localhost"));
        m_toLanding = std::make_unique<testsupport::TlsServer>(m_localhostPair,
                                                                m_landing->url(QStringLiteral("/landed")));
        m_selfSigned = std::make_unique<testsupport::TlsServer>(
            m_pki.issue(QStringLiteral("lonely"), QStringLiteral("IP:127.0.0.1"), true));
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // against a server that did not start.
        QVERIFY(m_landing->isRunning() && m_toLanding->isRunning() && m_selfSigned->isRunning());

        m_server = std::make_unique<LocalServer>();
        LocalServer::Response ok;
        ok.body = "ok";
        m_server->route("/echo", ok);
        LocalServer::Response first;
        first.status = 302;
        first.reason = "Found";
        // A relative target on purpose. The page must show the header as it came, "/r2", and
        // beside it the full URL that the next request goes to.
        first.headers = {{"Location", "/r2"}};
        m_server->route("/r1", first);
        LocalServer::Response second;
        second.status = 301;
        second.reason = "Moved Permanently";
        // An absolute target that leaves plain http for TLS, so a chain started at /r1 has three
        // requests on two servers: /r1, /r2, then /landed.
        second.headers = {{"Location", m_landing->url(QStringLiteral("/landed")).toUtf8()}};
        m_server->route("/r2", second);
        LocalServer::Response hang;
        // Gives aCancelShowsHowFarItGot a request that is still without an answer when it is
        // cancelled.
        hang.hang = true;
        m_server->route("/hang", hang);
    }

    // Qt Test calls this before each test function and also before each data row, so a test can
    // take the first recorded request as its own and expect the count to start from zero.
    void init() { m_server->requests.clear(); }

    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row. Renaming one means renaming the other.
    void pageShowsTheRequestAsItArrived_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("body");
        QTest::newRow("GET") << "GET" << "/echo" << QString() << QString();
        QTest::newRow("POST with a content type")
            << "POST" << "/echo" << "Content-Type: application/json" << R"({"a": 1})";
        QTest::newRow("POST without a content type") << "POST" << "/echo" << QString() << "a=1&b=2";
        QTest::newRow("a method of its own, with a body") << "PATCH" << "/echo" << "X-Custom: 1" << "patch";
        QTest::newRow("a user agent set by the user") << "GET" << "/echo" << "User-Agent: tester/2" << QString();
        // Non-ASCII characters and a space cannot stand in a request line as typed. No encoded
        // form is written out here, because the test compares the page with the line that the
        // server received.
        QTest::newRow("Chinese in the query") << "GET" << QStringLiteral("/echo?q=中文&k=a b") << QString()
                                              << QString();
        QTest::newRow("Chinese in a header value and the body")
            << "POST" << "/echo" << QStringLiteral("Content-Type: text/plain; charset=utf-8\nX-Name: 中文")
            << QStringLiteral("你好");
    }

    void pageShowsTheRequestAsItArrived()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, headers);
        QFETCH(QString, body);
        Workbench wb;
        wb.fill(method, m_server->url(path), headers, body);
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server->requests.size(), 1);
        const LocalServer::Request& arrived = m_server->requests.constFirst();
        const QString page = pageOf(wb);
        // The whole list is compared, in order. A header line that was added on the way and is not
        // on the page fails the test, and so does one the page shows but the server never got, or
        // a changed order.
        QCOMPARE(sentLines(page), QString::fromUtf8(arrived.head).split(QStringLiteral("\r\n")));
        if (body.isEmpty()) {
            QVERIFY(page.contains(QStringLiteral("\n请求体：无\n")));
        } else {
            QCOMPARE(arrived.body, body.toUtf8());
            // The count is in bytes, not characters: "你好" is two characters but six bytes in
            // UTF-8, so its page has to say 6. The body is put in by the last arg(), so a percent
            // sign in it could not be taken for a place marker.
            QVERIFY2(page.contains(QStringLiteral("\n请求体：%1 字节\n%2\n").arg(arrived.body.size()).arg(body)),
                     qPrintable(page));
        }
    }

    void copyGivesThePageAndTheRawRequest()
    {
        Workbench wb;
        // The window has to be on screen here: the tab is changed by a click, and isVisible()
        // below is false for a button in a hidden window.
        wb.widget.show();
        wb.fill(QStringLiteral("POST"), m_server->url(QStringLiteral("/echo?x=1")), QStringLiteral("X-A: 1"),
                QStringLiteral("line one\nline two"));
        QVERIFY(wb.sendAndWait());
        clickTab(wb.responseTabs, 2);
        QCOMPARE(wb.responseTabs->currentWidget()->objectName(), QStringLiteral("exchangePage"));
        auto* raw = wb.find<QPushButton>("copyRawRequestButton");
        QVERIFY(raw->isVisible() && raw->isEnabled());
        QTest::mouseClick(raw, Qt::LeftButton);
        const LocalServer::Request& arrived = m_server->requests.constFirst();
        // The recorded head ends without its last line break, so the line break and the empty line
        // that separate head and body on the wire are added back before comparing.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(arrived.head + "\r\n\r\n" + arrived.body));
        QTest::mouseClick(wb.find<QPushButton>("copyExchangeButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), pageOf(wb));
        QVERIFY(pageOf(wb).startsWith(QStringLiteral("发出的请求\nPOST /echo?x=1 HTTP/1.1\n")));
    }

    // Bytes that are not text go to the clipboard as they are, as data,
    // beside a text form that names the body instead of mangling it.
    void aBinaryBodyIsCopiedAsBytes()
    {
        Workbench wb;
        wb.widget.show();
        // The length is given because the literal holds a zero byte, at which the conversion would
        // otherwise stop after "a". The six bytes are a, 0, b, 1 and the two bytes of one accented
        // letter. They are valid UTF-8, so a failed decoding is not what makes this body binary.
        wb.fill(QStringLiteral("POST"), m_server->url(QStringLiteral("/echo")),
                QStringLiteral("Content-Type: application/octet-stream"), QString::fromUtf8("a\0b\x01\xc3\xa9", 6));
        QVERIFY(wb.sendAndWait());
        clickTab(wb.responseTabs, 2);
        QTest::mouseClick(wb.find<QPushButton>("copyRawRequestButton"), Qt::LeftButton);
        const LocalServer::Request& arrived = m_server->requests.constLast();
        // Shows that the body went through the editor's text and back into the same six bytes, so
        // the clipboard checks below compare with what was really sent.
        QCOMPARE(arrived.body, QByteArray("a\0b\x01\xc3\xa9", 6));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QStringLiteral("application/octet-stream")));
        QCOMPARE(data->data(QStringLiteral("application/octet-stream")), arrived.head + "\r\n\r\n" + arrived.body);
        QCOMPARE(data->text(), QString::fromUtf8(arrived.head + "\r\n\r\n") + QStringLiteral("[二进制请求体，6 字节]"));
    }

    // The status row counts the body as shown, decoded, and says so; the
    // page gives the bytes that went on the wire where the body was coded.
    void theSizeSaysWhatItCounts_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<QString>("line");
        // The network layer decodes gzip itself, and then drops the length
        // it read: what went on the wire is not known, and not made up.
        QTest::newRow("gzip with its length")
            << QByteArray("gzip") << true << QStringLiteral("156.3 KB（gzip 解码后；网络层没有报告线上的字节数）");
        QTest::newRow("gzip without a length")
            << QByteArray("gzip") << false << QStringLiteral("156.3 KB（gzip 解码后；网络层没有报告线上的字节数）");
        QTest::newRow("not coded") << QByteArray() << true << QStringLiteral("156.3 KB（160,000 字节）");
    }

    void theSizeSaysWhatItCounts()
    {
        QFETCH(QByteArray, coding);
        QFETCH(bool, withLength);
        QFETCH(QString, line);
        // 16 bytes repeated 10,000 times are 160,000 bytes, and 160,000 / 1,024 = 156.25, shown as
        // 156.3 KB. The three rows share this decoded size, whatever went over the wire.
        const QByteArray body = QByteArray("0123456789abcdef").repeated(10000);
        const QByteArray sent = coding.isEmpty() ? body : testsupport::gzip(body);
        LocalServer server;
        LocalServer::Response answer;
        // The answer is written by hand so that a row can leave Content-Length out. The handler
        // runs later, when the request arrives, and holds copies of the values it needs.
        answer.custom = [sent, coding, withLength](QTcpSocket* socket) {
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
            if (!coding.isEmpty())
                head += "Content-Encoding: " + coding + "\r\n";
            // The length is that of the bytes sent, so for gzip it is the compressed size and not
            // the 160,000 that the status row shows.
            if (withLength)
                head += "Content-Length: " + QByteArray::number(sent.size()) + "\r\n";
            socket->write(head + "\r\n" + sent);
            // Without a Content-Length only the closed connection tells the client that the body
            // is complete. disconnectFromHost() first writes out what is still pending, so the
            // body is not cut off.
            socket->disconnectFromHost();
        };
        server.route("/sized", answer);
        Workbench wb;
        wb.fill(QStringLiteral("GET"), server.url(QStringLiteral("/sized")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.size->text(), QStringLiteral("156.3 KB"));
        QVERIFY2(wb.size->toolTip().contains(QStringLiteral("解码后的响应体：160,000 字节")),
                 qPrintable(wb.size->toolTip()));
        QVERIFY(wb.size->toolTip().contains(QStringLiteral("1 KB = 1,024 字节")));
        QVERIFY2(pageOf(wb).contains(QStringLiteral("\n响应体\n") + line + QLatin1Char('\n')), qPrintable(pageOf(wb)));
        // Checks both directions at once: the note about the wire size must be there for the two
        // gzip rows and must be missing for the row without a coding.
        QCOMPARE(wb.size->toolTip().contains(QStringLiteral("网络层没有报告线上的字节数（gzip）")), !coding.isEmpty());
    }

    void findWorksOnThePage()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/echo")), QStringLiteral("X-Needle: 1"));
        QVERIFY(wb.sendAndWait());
        clickTab(wb.responseTabs, 2);
        auto* view = wb.find<brontel::ResponseTextEdit>("exchangeView");
        QTest::keyClick(view->viewport(), Qt::Key_F, Qt::ControlModifier);
        auto* bar = wb.widget.findChild<brontel::FindBar*>();
        QVERIFY(bar->isVisible());
        // Typed in lower case, while the header was sent as "X-Needle": the search ignores case
        // unless told otherwise, and the selection further down has the page's spelling.
        QTest::keyClicks(bar->findChild<QLineEdit*>(QStringLiteral("findField")), QStringLiteral("x-needle"));
        // Counting goes on in the event loop after the last key, so the label has its final text
        // only once the bar has stopped counting.
        QVERIFY(testsupport::waitUntil([&] { return !bar->isCounting(); }));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("findCount"))->text(), QStringLiteral("1/1"));
        QCOMPARE(view->textCursor().selectedText(), QStringLiteral("X-Needle"));
    }

    void redirectsHopByHopIntoTls()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/r1")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        const QString page = pageOf(wb);
        const QString landed = m_landing->url(QStringLiteral("/landed"));
        // Each answer whole: its status line and every header line.
        const QString expected = QStringLiteral("重定向\n"
                                                "1. %1\n"
                                                "   302 Found\n"
                                                "     Location: /r2\n"
                                                "     Content-Type: text/plain\n"
                                                "     Content-Length: 0\n"
                                                "   → 下一个请求：%2\n"
                                                "2. %2\n"
                                                "   301 Moved Permanently\n"
                                                "     Location: %3\n"
                                                "     Content-Type: text/plain\n"
                                                "     Content-Length: 0\n"
                                                "   → 下一个请求：%3\n"
                                                "3. %3\n"
                                                "   TLS: TLS 1.3 · 验证证书\n"
                                                "   200 OK\n"
                                                "     Server: ")
                                     .arg(m_server->url(QStringLiteral("/r1")), m_server->url(QStringLiteral("/r2")),
                                          landed);
        // The expected text stops after "Server: " because the landing server's value is not fixed
        // here. The URLs go in through one arg() call, which replaces the markers in a single
        // pass, so a percent sign in a URL is left alone.
        QVERIFY2(page.contains(expected), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("     Content-Length: 6\n最终 URL：%1\n").arg(landed)));
        // The certificate the landing server holds, as its own file says.
        QVERIFY(page.contains(QStringLiteral("主题：CN=landing\n")));
        QVERIFY(page.contains(QStringLiteral("备用名称：IP:127.0.0.1\n")));
        QVERIFY(page.contains(QStringLiteral("SHA-256: ") + fingerprintOf(m_landingPair.cert) + QLatin1Char('\n')));
        QVERIFY(page.contains(QStringLiteral("证书：已验证\n")));
        // One timeline for each request of the chain: /r1, /r2 and /landed.
        QCOMPARE(wb.find<brontel::TimingChart>("timingChart")->timeline().size(), 3);
    }

    void eachTlsHopShowsItsOwnCertificate()
    {
        BRONTEL_NEEDS_LOCALHOST();
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_toLanding->url(QStringLiteral("/redir"), QStringLiteral("localhost")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        const QString page = pageOf(wb);
        const qsizetype first = page.indexOf(QStringLiteral("第 1 个请求：localhost\n"));
        const qsizetype second = page.indexOf(QStringLiteral("第 2 个请求：127.0.0.1\n"));
        QVERIFY2(first > 0 && second > first, qPrintable(page));
        // The page is cut at the headings of the two requests, so a certificate listed under the
        // wrong one fails the test. Searching the whole page would find both fingerprints in
        // either order.
        const QString firstHop = page.mid(first, second - first);
        const QString secondHop = page.mid(second);
        QVERIFY(firstHop.contains(QStringLiteral("备用名称：DNS:localhost\n")));
        QVERIFY(firstHop.contains(fingerprintOf(m_localhostPair.cert)));
        QVERIFY(secondHop.contains(QStringLiteral("主题：CN=landing\n")));
        QVERIFY(secondHop.contains(fingerprintOf(m_landingPair.cert)));
    }

    void unverifiedListsWhatWasIgnored_data()
    {
        QTest::addColumn<bool>("selfSigned");
        QTest::newRow("self-signed") << true;
        QTest::newRow("trusted") << false;
    }

    void unverifiedListsWhatWasIgnored()
    {
        QFETCH(bool, selfSigned);
        Workbench wb;
        wb.fill(QStringLiteral("GET"), (selfSigned ? m_selfSigned : m_landing)->url(QStringLiteral("/x")));
        // Checked means that certificates are not verified, as the TLS line of the page says
        // below. The request to the self-signed server gets through only because of this.
        wb.ssl->setChecked(true);
        QVERIFY(wb.sendAndWait());
        // The page first says that the check is still running and is rewritten when the result is
        // there. The condition reads it anew on each try, and the copy to be tested is taken only
        // afterwards.
        QVERIFY(testsupport::waitUntil([&] { return !pageOf(wb).contains(QStringLiteral("检查中…")); }, 10000));
        const QString page = pageOf(wb);
        QVERIFY2(page.contains(QStringLiteral("TLS: TLS 1.3 · 不验证证书（已勾选“SSL”）\n")), qPrintable(page));
        const QString ignored = page.mid(page.indexOf(QStringLiteral("此次忽略的错误：\n")));
        // The expected words come from Qt's own text for this error, so the test follows the
        // wording of the Qt it runs with.
        if (selfSigned)
            QVERIFY2(ignored.contains(QSslError(QSslError::SelfSignedCertificate).errorString()), qPrintable(page));
        else
            QVERIFY2(ignored.contains(QStringLiteral("：\n  无\n")), qPrintable(page));
    }

    void aReusedConnectionIsSaid()
    {
        // A new server has a port that this program has not connected to yet, so the first request
        // must open a connection. Its record also holds the requests of this test alone, for the
        // count at the end.
        LocalServer fresh;
        LocalServer::Response ok;
        ok.body = "ok";
        fresh.route("/echo", ok);
        Workbench wb;
        wb.fill(QStringLiteral("GET"), fresh.url(QStringLiteral("/echo")));
        QVERIFY(wb.sendAndWait());
        const QString first = pageOf(wb);
        QVERIFY2(QRegularExpression(QStringLiteral("\n  开始连接  \\d+\\.\\d ms\n")).match(first).hasMatch(),
                 qPrintable(first));
        QVERIFY(!first.contains(QStringLiteral("复用已打开的连接")));
        // The same Workbench sends again, since open connections are kept by its network manager.
        // A second Workbench would connect anew.
        QVERIFY(wb.sendAndWait());
        const QString second = pageOf(wb);
        QVERIFY2(second.contains(QStringLiteral("\n  复用已打开的连接\n")), qPrintable(second));
        QVERIFY(!second.contains(QStringLiteral("开始连接")));
        // An upload with an empty body reports no "sent"; its answer shows the
        // open connection was used.
        wb.fill(QStringLiteral("OPTIONS"), fresh.url(QStringLiteral("/echo")));
        QVERIFY(wb.sendAndWait());
        const QString third = pageOf(wb);
        QVERIFY2(third.contains(QStringLiteral("\n  复用已打开的连接\n")), qPrintable(third));
        // Three requests really reached the server, so no page above describes an answer taken
        // from a cache.
        QCOMPARE(fresh.requests.size(), 3);
    }

    void refusedShowsHowFarItGot()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // Listening let the system pick a free port. Once it is closed nobody listens there, so
        // the connection is refused at once instead of running into a timeout.
        closed.close();
        Workbench wb;
        wb.fill(QStringLiteral("GET"), QStringLiteral("http://127.0.0.1:%1/nothing").arg(port));
        // True here means that the exchange came to an end, not that it succeeded. The failure
        // itself is read from the status text and the page.
        QVERIFY(wb.sendAndWait());
        const QString page = pageOf(wb);
        QVERIFY2(page.startsWith(QStringLiteral("发出的请求\nGET /nothing HTTP/1.1\nHost: 127.0.0.1:%1\n").arg(port)),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("（网络层没有报告请求已发出）\n")));
        QVERIFY(page.contains(QStringLiteral("   没有响应\n")));
        QVERIFY(page.contains(QStringLiteral("\n  请求已发出  未报告\n")));
        // The network layer's words, as the status line has them.
        QVERIFY(wb.status->text().startsWith(QLatin1String("0 ")));
        QVERIFY2(page.contains(QStringLiteral("\n  结束  ")), qPrintable(page));
        // The status text is "0 " followed by the error, so mid(2) drops the zero and the space
        // and leaves the words that the page has to repeat.
        QVERIFY2(page.contains(QStringLiteral("失败：%1\n").arg(wb.status->text().mid(2))), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("没有用 TLS（http）。\n")));
    }

    void aCancelShowsHowFarItGot()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/echo")));
        // A finished exchange fills the page first. Otherwise the later check that it is empty
        // would hold even if nothing had been cleared.
        QVERIFY(wb.sendAndWait());
        QVERIFY(!pageOf(wb).isEmpty());
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/hang")));
        wb.send->click();
        // The network layer says the request went in a signal queued from
        // its thread; the recorder, connected first, has it once this spy does.
        const QList<QNetworkReply*> replies = wb.widget.findChild<brontel::net::RequestRunner*>()
                                                  ->findChild<QNetworkAccessManager*>()
                                                  ->findChildren<QNetworkReply*>();
        // Children are listed in the order they were added, so the running reply is the last, even
        // if the earlier one has not been deleted yet. Control has not returned to the event loop
        // since the click, so the queued signal cannot have been delivered before the spy listens.
        QSignalSpy sent(replies.constLast(), &QNetworkReply::requestSent);
        // While it runs, nothing of the previous exchange is shown.
        QVERIFY(pageOf(wb).isEmpty());
        // The cancel must wait for this signal. Cancelled earlier, the exchange would have no time
        // for the request being sent, and the pattern below would not match.
        QVERIFY(sent.wait(5000));
        QTest::mouseClick(wb.send, Qt::LeftButton); // a click on the busy button cancels
        QVERIFY(!wb.isBusy());
        const QString page = pageOf(wb);
        QVERIFY2(QRegularExpression(QStringLiteral("\n  请求已发出  \\d+\\.\\d ms\n")).match(page).hasMatch(),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("\n  响应首字节  未报告\n")));
        QVERIFY(page.contains(QStringLiteral("已取消。\n")));
    }

    void englishThroughout()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/r1")));
        QVERIFY(wb.sendAndWait());
        // The language is changed after the exchange has ended, so the page has to write the
        // recorded exchange again in English without sending anything.
        wb.language->setCurrentIndex(1);
        // Runs also when a failed check returns early, so the tests that follow find the Chinese
        // texts they expect. It is declared after wb and therefore runs while the language box
        // still exists.
        const auto back = qScopeGuard([&] { wb.language->setCurrentIndex(0); });
        QCOMPARE(wb.responseTabs->tabText(2), QStringLiteral("Exchange"));
        const QString page = pageOf(wb);
        QVERIFY(page.startsWith(QStringLiteral("Request as sent\n")));
        QVERIFY(page.contains(QStringLiteral("   → Next request: ")));
        QVERIFY(page.contains(QStringLiteral("\nTiming\nFrom when the request was handed to the network layer:\n")));
        // The first range covers CJK punctuation, kana and ideographs, the second the full-width
        // forms such as "：" and "（". The arrow before "Next request" is U+2192, outside both, and
        // so is allowed.
        const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
        QVERIFY2(!cjk.match(page).hasMatch(), qPrintable(cjk.match(page).captured()));
        QCOMPARE(wb.find<QPushButton>("copyRawRequestButton")->text(), QStringLiteral("Copy raw request"));
    }

    void theChartIsDrawnDark()
    {
        Workbench wb;
        wb.widget.resize(1000, 800);
        wb.widget.show();
        wb.fill(QStringLiteral("GET"), m_landing->url(QStringLiteral("/x")));
        QVERIFY(wb.sendAndWait());
        clickTab(wb.responseTabs, 2);
        auto* chart = wb.find<brontel::TimingChart>("timingChart");
        QVERIFY(chart->isVisible());
        const QImage image = chart->grab().toImage();
        // A point in the middle near the upper edge, two pixels down, where the chart's dark
        // background has to show.
        QCOMPARE(image.pixelColor(image.width() / 2, 2), QColor(0x0A, 0x10, 0x18));
        QSet<QRgb> colors;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                colors.insert(image.pixel(x, y));
        }
        // Each phase of the first request must have left at least one pixel of exactly its own
        // colour. Blended pixels at the edges do not count, so a phase too narrow for a solid
        // pixel would fail here.
        for (const auto& phase : chart->timeline().constFirst())
            QVERIFY(colors.contains(brontel::TimingChart::colorOf(phase.kind).rgb()));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included after it.
// Without that include the class's meta-object code would be missing and the test would not link.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
