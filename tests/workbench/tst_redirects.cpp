// Redirects as the window follows them, against recording servers on
// loopback (another port is another origin) and an HTTPS one of the test
// authority's: each hop's method and body as its server received them, the
// typed credentials kept to their origin, the chain's stops, the https to
// http redirect held until the user follows it, and every hop's request on
// the Exchange page equal to what its server received.
#include "LocalServer.h"
#include "TlsServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/response/TimingChart.h"

#include <QSslConfiguration>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

// The page's text as it stands now; call it again after a send or a language change, because the
// returned string doesn't follow the page.
QString pageOf(const Workbench& wb)
{
    return wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
}

// The request line and header lines of one section of the page: the lines
// under `title`, up to the first empty line.
QStringList sectionLines(const QString& page, const QString& title)
{
    // A title is found only where it fills a whole line, so the same words inside a longer line
    // don't start a section.
    const QStringList lines = page.split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(title);
    // An absent title gives an empty list, which can't equal `headOf`: splitting gives at least
    // one element, even for an empty head. A missing section therefore fails the comparison.
    if (at < 0)
        return {};
    return lines.mid(at + 1, lines.indexOf(QString(), at) - at - 1);
}

// Split into lines to be compared as a list with `sectionLines`: the order, number and spelling of
// the lines must all agree.
QStringList headOf(const LocalServer::Request& request)
{
    return QString::fromUtf8(request.head).split(QStringLiteral("\r\n"));
}

// Hops count from 1. The first has a title without a number; the second reads “第 2 个请求（重定向）”.
QString hopTitle(int hop)
{
    return hop == 1 ? QStringLiteral("发出的请求") : QStringLiteral("第 %1 个请求（重定向）").arg(hop);
}

// `location` goes out exactly as given, so a route can answer with a relative, malformed or
// non-http target. The tests look for "Moved" in the status row and for "moved" as the body of an
// answer that wasn't followed.
LocalServer::Response redirect(int status, const QByteArray& location)
{
    LocalServer::Response answer;
    answer.status = status;
    answer.reason = "Moved";
    answer.headers = {{"Location", location}};
    answer.body = "moved";
    return answer;
}

// One header for each rule a redirect applies: the first three are dropped when the origin
// changes, Content-Type is dropped when the method changes, and X-Keep goes along on every hop
// checked here.
const char kTypedHeaders[] = "Authorization: Bearer s3cret\nCookie: sid=1\nProxy-Authorization: Basic eDp5\n"
                             "Content-Type: application/x-www-form-urlencoded\nX-Keep: 1";

} // namespace

// The three servers and their routes are made once and shared by all the tests; only the recorded
// requests are cleared in between. Each test can therefore count requests from zero, but a route
// added inside one test would stay for the tests after it.
class TestRedirects : public QObject
{
    Q_OBJECT

    testsupport::TestPki m_pki;
    std::unique_ptr<LocalServer> m_a; // where requests start
    std::unique_ptr<LocalServer> m_b; // another origin: another port
    // Held by pointer because its certificate is issued only in `initTestCase`.
    std::unique_ptr<LocalServer> m_tls;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_pki.isValid(), "no test authority");
        // The default configuration is process-wide and doesn't reach sockets that already exist,
        // so the authority is added before any request is made.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(m_pki.authority());
        QSslConfiguration::setDefaultConfiguration(trusted);
        // The servers are reached by their loopback address, so the certificate has to name that
        // IP for the host check to pass.
        const auto pair = m_pki.issue(QStringLiteral("tls"), QStringLiteral("IP:127.0.0.1"));
        m_a = std::make_unique<LocalServer>();
        m_b = std::make_unique<LocalServer>();
        m_tls = std::make_unique<LocalServer>(pair.cert, pair.key);
        QVERIFY(m_a->isListening() && m_b->isListening() && m_tls->isListening());
        LocalServer::Response landed;
        landed.body = "landed";
        // Every server can end a chain, and "landed" tells the final answer from a redirect's
        // "moved".
        for (LocalServer* server : {m_a.get(), m_b.get(), m_tls.get()})
            server->route("/land", landed);
        // The Location holds the port of `m_b`, so these routes can be made only once that server
        // exists. The path carries the status: `/to-b/307` answers 307.
        for (int status : {301, 302, 303, 307, 308}) {
            const QByteArray code = QByteArray::number(status);
            m_a->route("/to-b/" + code, redirect(status, m_b->url(QStringLiteral("/land")).toUtf8()));
        }
        // Has no leading slash: resolved against `/relative` it becomes `/land` on the same
        // server.
        m_a->route("/relative", redirect(302, "land"));
        // The first of three requests: `/to-tls` on `m_a`, then `/tls-hop` and `/land`, both on
        // `m_tls`.
        m_a->route("/to-tls", redirect(307, m_tls->url(QStringLiteral("/tls-hop")).toUtf8()));
        m_tls->route("/tls-hop", redirect(308, "/land"));
        m_tls->route("/down", redirect(302, m_b->url(QStringLiteral("/land")).toUtf8()));
        // `/hop/0` to `/hop/29` each point to the next number. That is longer than the 20
        // redirects the window follows, so the limit ends the chain and not a missing route.
        for (int i = 0; i < 30; ++i)
            m_a->route("/hop/" + QByteArray::number(i), redirect(302, "/hop/" + QByteArray::number(i + 1)));
        // The bracket of the IPv6 host is never closed, so this doesn't parse as a URL. The next
        // route's target does parse, but its scheme isn't http or https.
        m_a->route("/malformed", redirect(302, "http://[::1/x"));
        m_a->route("/to-ftp", redirect(301, "ftp://127.0.0.1:1/x"));
    }

    // Runs before every test function and every data row. Language 0 is the one the Chinese texts
    // expect; it is set again in case a test failed while the window was in English.
    void init()
    {
        brontel::LanguageManager::instance().setLanguage(0);
        for (LocalServer* server : {m_a.get(), m_b.get(), m_tls.get()})
            server->requests.clear();
    }

    void methodBodyAndCredentialsPerHop_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("nextMethod");
        for (int status : {301, 302, 303, 307, 308}) {
            for (const char* method : {"GET", "POST", "HEAD"}) {
                QString next = QString::fromLatin1(method);
                // 303 turns all but HEAD into GET, 301 and 302 turn only POST into GET, and 307
                // and 308 change nothing. So "302 POST" expects GET, "303 HEAD" stays HEAD and
                // "307 POST" stays POST.
                if ((status == 303 && next != QLatin1String("HEAD")) ||
                    ((status == 301 || status == 302) && next == QLatin1String("POST")))
                    next = QStringLiteral("GET");
                QTest::addRow("%d %s", status, method) << status << QString::fromLatin1(method) << next;
            }
        }
    }

    void methodBodyAndCredentialsPerHop()
    {
        QFETCH(int, status);
        QFETCH(QString, method);
        QFETCH(QString, nextMethod);
        Workbench wb;
        wb.fill(method, m_a->url(QStringLiteral("/to-b/%1").arg(status)), QString::fromLatin1(kTypedHeaders),
                QStringLiteral("a=1&b=2"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(m_a->requests.size(), 1);
        QCOMPARE(m_b->requests.size(), 1);
        const LocalServer::Request& first = m_a->requests.constFirst();
        const LocalServer::Request& second = m_b->requests.constFirst();
        QCOMPARE(QString::fromLatin1(first.method), method);
        QCOMPARE(QString::fromLatin1(second.method), nextMethod);
        // The same body is typed for every method, but the second server may see it only where a
        // POST stays a POST, as with 307 and 308. The GET and HEAD rows expect an empty body
        // there.
        const bool bodyGoesOn = method == QLatin1String("POST") && nextMethod == QLatin1String("POST");
        QCOMPARE(second.body, bodyGoesOn ? QByteArray("a=1&b=2") : QByteArray());
        // The credentials reached the origin they were typed for, and no other.
        QCOMPARE(first.headers.value("authorization"), QByteArray("Bearer s3cret"));
        QCOMPARE(first.headers.value("cookie"), QByteArray("sid=1"));
        // The two servers differ only in their port, which is enough to make them different
        // origins.
        for (const QByteArray name : {"authorization", "cookie", "proxy-authorization"})
            QVERIFY2(!second.headers.contains(name), name.constData());
        QCOMPARE(second.headers.value("x-keep"), QByteArray("1"));
        // Content-Type follows the method, not the body: a GET redirected by 302 keeps it, a POST
        // that becomes a GET loses it.
        QCOMPARE(second.headers.contains("content-type"), method == nextMethod);
        // Each hop's request on the page is what its server received.
        const QString page = pageOf(wb);
        QCOMPARE(sectionLines(page, hopTitle(1)), headOf(first));
        QCOMPARE(sectionLines(page, hopTitle(2)), headOf(second));
        QVERIFY2(page.contains(QStringLiteral("\n没有带上：Authorization、Cookie、Proxy-Authorization（")),
                 qPrintable(page));
        // Expected in three of the fifteen rows: POST with 301, 302 and 303.
        QCOMPARE(page.contains(QStringLiteral("\n随请求体去掉：Content-Type（方法改成了 GET）\n")),
                 method != nextMethod);
        // The window isn't shown in this test, so `isVisible()` would be false whatever the
        // label's state; `isVisibleTo` tells whether it would show with the window.
        QVERIFY(!wb.find<QLabel>("redirectNoteLabel")->isVisibleTo(&wb.widget));
        // The history keeps the request as it was sent: the first hop.
        QCOMPARE(wb.history->count(), 1);
        QVERIFY(wb.history->item(0)->text().contains(m_a->url(QStringLiteral("/to-b/%1").arg(status))));
    }

    void sameOriginKeepsTheCredentials()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_a->url(QStringLiteral("/relative")), QString::fromLatin1(kTypedHeaders));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(m_a->requests.size(), 2);
        const LocalServer::Request& second = m_a->requests.at(1);
        QCOMPARE(second.target, QByteArray("/land"));
        QCOMPARE(second.headers.value("authorization"), QByteArray("Bearer s3cret"));
        QCOMPARE(second.headers.value("cookie"), QByteArray("sid=1"));
        // Proxy-Authorization is treated like the other two: kept within the origin, dropped
        // outside it.
        QCOMPARE(second.headers.value("proxy-authorization"), QByteArray("Basic eDp5"));
        QCOMPARE(sectionLines(pageOf(wb), hopTitle(2)), headOf(second));
        QVERIFY(!pageOf(wb).contains(QStringLiteral("没有带上")));
    }

    // http -> https (307 keeps the POST) -> the same https server (308): the
    // TLS hops' requests as the HTTPS server received them, and one clock
    // for the status row and the chart.
    void throughTlsHopByHop()
    {
        Workbench wb;
        wb.fill(QStringLiteral("POST"), m_a->url(QStringLiteral("/to-tls")), QStringLiteral("X-Keep: 1"),
                QStringLiteral("payload"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(m_tls->requests.size(), 2);
        QCOMPARE(m_tls->requests.at(0).body, QByteArray("payload"));
        QCOMPARE(m_tls->requests.at(1).body, QByteArray("payload"));
        const QString page = pageOf(wb);
        QCOMPARE(sectionLines(page, hopTitle(1)), headOf(m_a->requests.constFirst()));
        QCOMPARE(sectionLines(page, hopTitle(2)), headOf(m_tls->requests.at(0)));
        QCOMPARE(sectionLines(page, hopTitle(3)), headOf(m_tls->requests.at(1)));
        // Matched as one run of lines, so the TLS line has to stand directly above the answer of
        // the same hop, and the Location is shown as sent, still relative.
        QVERIFY2(page.contains(QStringLiteral("   TLS: TLS 1.3 · 验证证书\n   308 Moved\n     Location: /land\n")),
                 qPrintable(page));
        const auto rows = wb.find<brontel::TimingChart>("timingChart")->timeline();
        QCOMPARE(rows.size(), 3);
        // The end of the last phase in the last hop's row, counted from the start of the whole
        // chain.
        const qint64 totalUs = rows.constLast().constLast().toUs;
        // Rounds to the nearest millisecond: 1499 µs gives 1 ms, 1500 µs gives 2 ms.
        QCOMPARE(wb.time->text(), QStringLiteral("%1 ms").arg((totalUs + 500) / 1000));
    }

    void chainStops_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("requests"); // that reached the first server
        QTest::addColumn<QString>("note");
        // Requests go to `/hop/0` through `/hop/20`, 21 in all for 20 redirects followed; the 21st
        // answer names `/hop/21`, which is never asked for.
        QTest::newRow("21 redirects") << "/hop/0" << 21 << QStringLiteral("已跟随 20 次重定向，不再跟随：“/hop/21”。");
        QTest::newRow("malformed Location") << "/malformed" << 1
                                            << QStringLiteral("Location 不是有效的 URL：“http://[::1/x”，没有跟随。");
        QTest::newRow("ftp") << "/to-ftp" << 1
                             << QStringLiteral("Location 不是 http 或 https：“ftp://127.0.0.1:1/x”，没有跟随。");
    }

    void chainStops()
    {
        QFETCH(QString, path);
        QFETCH(int, requests);
        QFETCH(QString, note);
        Workbench wb;
        wb.widget.show();
        wb.fill(QStringLiteral("GET"), m_a->url(path));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_a->requests.size(), requests);
        // The last answer is shown, body and all, with the reason in amber.
        QVERIFY2(wb.status->text().startsWith(QStringLiteral("30")), qPrintable(wb.status->text()));
        // Polled, since the text may reach the view after `sendAndWait` has returned.
        QTRY_COMPARE(wb.responseBody->toPlainText(), QStringLiteral("moved"));
        auto* label = wb.find<QLabel>("redirectNoteLabel");
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), note);
        // Unlike the https to http case, these stops offer the user no way to go on.
        QVERIFY(!wb.find<QPushButton>("followRedirectButton")->isVisible());
        QVERIFY2(pageOf(wb).contains(QLatin1Char('\n') + note + QLatin1Char('\n')), qPrintable(pageOf(wb)));
        QCOMPARE(wb.find<brontel::TimingChart>("timingChart")->timeline().size(), requests);
        // The next request starts without the note.
        wb.fill(QStringLiteral("GET"), m_a->url(QStringLiteral("/land")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(!label->isVisible());
    }

    void httpsToHttpIsHeldUntilFollowed_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("the button") << false;
        QTest::newRow("Ctrl+Shift+Return") << true;
    }

    void httpsToHttpIsHeldUntilFollowed()
    {
        QFETCH(bool, byKey);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.fill(QStringLiteral("GET"), m_tls->url(QStringLiteral("/down")), QStringLiteral("Cookie: sid=1"));
        QVERIFY(wb.sendAndWait());
        // A held redirect counts as a finished request: the wait ends, the 302 is the result
        // shown, and `m_b` has received nothing.
        QCOMPARE(wb.status->text(), QStringLiteral("302 Moved"));
        QCOMPARE(m_tls->requests.size(), 1);
        QCOMPARE(m_b->requests.size(), 0);
        auto* label = wb.find<QLabel>("redirectNoteLabel");
        auto* follow = wb.find<QPushButton>("followRedirectButton");
        QVERIFY(label->isVisible() && follow->isVisible());
        QCOMPARE(label->text(), QStringLiteral("从 https 重定向到 http：“%1”，默认不跟随。").arg(m_b->url(QStringLiteral("/land"))));
        QVERIFY(pageOf(wb).contains(QStringLiteral("，默认不跟随（“仍然跟随”或 Ctrl+Shift+Enter 跟随）。\n")));
        QCOMPARE(wb.history->count(), 1);
        QVERIFY(wb.history->item(0)->text().startsWith(QStringLiteral("[302]")));

        if (byKey)
            QTest::keyClick(&wb.widget, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::mouseClick(follow, Qt::LeftButton);
        // This waits only for the window to be idle, so the key or the click must already have
        // started the request by now.
        QVERIFY(testsupport::waitUntil([&] { return !wb.isBusy(); }));
        QCOMPARE(m_b->requests.size(), 1);
        QVERIFY(!m_b->requests.constFirst().headers.contains("cookie"));
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QVERIFY(!label->isVisible() && !follow->isVisible());
        QTRY_COMPARE(wb.responseBody->toPlainText(), QStringLiteral("landed"));
        const QString page = pageOf(wb);
        // Following goes on with the same chain: the page still has the first hop's request, sent
        // before the user's action, and the chart has a row for both.
        QCOMPARE(sectionLines(page, hopTitle(1)), headOf(m_tls->requests.constFirst()));
        QCOMPARE(sectionLines(page, hopTitle(2)), headOf(m_b->requests.constFirst()));
        QCOMPARE(wb.find<brontel::TimingChart>("timingChart")->timeline().size(), 2);
        // Still one request in the history, now ending where the chain ended.
        QCOMPARE(wb.history->count(), 1);
        QVERIFY(wb.history->item(0)->text().startsWith(QStringLiteral("[200]")));
        // Nothing more is held: the key does nothing now.
        QTest::keyClick(&wb.widget, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!wb.isBusy());
        QCOMPARE(m_b->requests.size(), 1);
    }

    // The note, the button and the page follow the language, both ways.
    void theNoteFollowsTheLanguage()
    {
        Workbench wb;
        wb.widget.show();
        wb.fill(QStringLiteral("GET"), m_tls->url(QStringLiteral("/down")), QStringLiteral("Cookie: sid=1"));
        QVERIFY(wb.sendAndWait());
        auto* label = wb.find<QLabel>("redirectNoteLabel");
        auto* follow = wb.find<QPushButton>("followRedirectButton");
        const QString target = m_b->url(QStringLiteral("/land"));
        // No request is sent between the switches, so the texts already on screen have to be made
        // again in the new language.
        wb.language->setCurrentIndex(1);
        QCOMPARE(label->text(), QStringLiteral("A redirect from https to http: “%1”, not followed by default.").arg(target));
        QCOMPARE(follow->text(), QStringLiteral("Follow anyway"));
        QVERIFY(pageOf(wb).contains(QStringLiteral("(“Follow anyway” or Ctrl+Shift+Enter follows it).\n")));
        wb.language->setCurrentIndex(0);
        QCOMPARE(label->text(), QStringLiteral("从 https 重定向到 http：“%1”，默认不跟随。").arg(target));
        QCOMPARE(follow->text(), QStringLiteral("仍然跟随"));
    }

    // Replay from the history starts the chain again, from the first hop.
    void replayStartsTheChainAgain()
    {
        Workbench wb;
        wb.widget.show();
        wb.fill(QStringLiteral("GET"), m_a->url(QStringLiteral("/to-b/302")), QStringLiteral("Cookie: sid=1"));
        QVERIFY(wb.sendAndWait());
        // Puts another URL in the form, so that the check after the click can pass only if the
        // history entry brought the old one back.
        wb.fill(QStringLiteral("GET"), m_b->url(QStringLiteral("/land")));
        QListWidgetItem* item = wb.history->item(0);
        // Item views take mouse events on their viewport, and `visualItemRect` is in the
        // viewport's coordinates.
        QTest::mouseClick(wb.history->viewport(), Qt::LeftButton, {}, wb.history->visualItemRect(item).center());
        // The entry holds the URL that was typed, not `/land`, where the chain ended. The request
        // itself goes out with the next `sendAndWait`.
        QCOMPARE(wb.url->text(), m_a->url(QStringLiteral("/to-b/302")));
        QVERIFY(wb.sendAndWait());
        // Each run of the chain makes one request to each server, so two runs make two and two.
        QCOMPARE(m_a->requests.size(), 2);
        QCOMPARE(m_b->requests.size(), 2);
        QCOMPARE(m_a->requests.at(1).headers.value("cookie"), QByteArray("sid=1"));
        QVERIFY(!m_b->requests.at(1).headers.contains("cookie"));
    }
};

// Supplies `main` with an application object for the widgets. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRedirects)
#include "tst_redirects.moc"
