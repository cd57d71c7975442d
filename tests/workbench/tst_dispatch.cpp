// Sending requests and showing responses, against real servers on loopback.
#include "HttpBin.h"
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/TlsFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

// Drives the request window as a user would, by filling its editors, clicking and pressing keys,
// and compares what a server on loopback received and what the window then shows. Two servers
// outlive the single tests: a recording one with scripted answers, for checks on the bytes sent,
// and httpbin, for real statuses and bodies. Each test function builds its own Workbench, so the
// history starts empty, while routes and the interface language carry over from one test to the
// next. A slot whose name ends in _data supplies the rows that its namesake reads with QFETCH.
class TestDispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::HttpBin> m_httpbin;
    // Created once in initTestCase and shared by the tests. Routes added by one test stay
    // registered for the later ones, so a new test needs a path of its own unless it means to
    // replace an answer.
    std::unique_ptr<LocalServer> m_server;

    // Returns a copy of the newest recorded request. With nothing recorded the index is -1, for
    // which value() gives a default-constructed Request, so a missing request shows up as a failed
    // comparison and not as a crash.
    LocalServer::Request lastRequest() const
    {
        return m_server->requests.value(m_server->requests.size() - 1);
    }

private slots:
    // Runs once, before the other slots. If httpbin does not start, QVERIFY2 leaves the function
    // and Qt Test runs none of the tests, so they can use both servers without checking the
    // pointers.
    void initTestCase()
    {
        m_httpbin = std::make_unique<testsupport::HttpBin>();
        QVERIFY2(m_httpbin->isRunning(), "httpbin did not start");
        m_server = std::make_unique<LocalServer>();
        LocalServer::Response echo;
        echo.body = "ok";
        m_server->route("/echo", echo);
        // A route that leaves its request unanswered, which keeps the window busy for as long as a
        // test needs. Tests that use it have to end the request themselves, by cancelling.
        LocalServer::Response hang;
        hang.hang = true;
        m_server->route("/hang", hang);
    }

    // Qt Test calls this before each test function and again before each data row, so a check such
    // as "one request arrived" counts from zero. Only the recordings are dropped; the routes stay.
    void init() { m_server->requests.clear(); }

    // What arrives is what the editors say, checked at a recording server.
    void theWireCarriesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("arrived");
        QTest::newRow("a Cookie line as typed, after a page set cookies")
            << "Cookie: a=1" << QByteArray("cookie") << QByteArray("a=1");
        // The expected value is empty because looking up a header that did not arrive gives an
        // empty byte array. The row catches cookies from the /set answer being returned unasked.
        QTest::newRow("no cookie line, no cookies") << "X-A: 1" << QByteArray("cookie") << QByteArray();
        QTest::newRow("every value of a name")
            << "X-Dup: 1\nX-Dup: 2" << QByteArray("x-dup") << QByteArray("1, 2");
        QTest::newRow("two cookie lines")
            << "Cookie: a=1\nCookie: b=2" << QByteArray("cookie") << QByteArray("a=1; b=2");
    }

    void theWireCarriesWhatWasTyped()
    {
        QFETCH(QString, headers);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, arrived);
        // The first request exists only to receive two cookies. A client that stored them would
        // add sid and theme to the second request, and the row expecting exactly "a=1" would fail.
        LocalServer::Response setter;
        setter.headers = {{"Set-Cookie", "sid=abc123; Path=/"}, {"Set-Cookie", "theme=dark; Path=/"}};
        m_server->route("/set", setter);
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/set")));
        QVERIFY(wb.sendAndWait());
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/echo")), headers);
        QVERIFY(wb.sendAndWait());
        // Checked before the header, so that the comparison below cannot be made against the
        // earlier /set request.
        QCOMPARE(lastRequest().path, QByteArray("/echo"));
        QCOMPARE(lastRequest().headers.value(name), arrived);
    }

    // A value still being typed in its cell is sent, by one key press.
    void anOpenCellEditIsSent()
    {
        Workbench wb;
        wb.widget.show();
        wb.widget.activateWindow();
        // focusWidget() gives the cell editor only while the window is active, so the test must
        // not type before this.
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/echo")));
        wb.requestTabs->setCurrentIndex(0);
        wb.setCell(0, 0, QStringLiteral("k2"));
        const QRect cell = wb.params->visualRect(wb.params->model()->index(0, 1));
        // Only makes the value cell current. The key typed next opens the editor, and that key is
        // also its first character, so "v" and then "2" make "v2".
        QTest::mouseClick(wb.params->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(wb.params, QStringLiteral("v")); // opens the cell's editor
        QWidget* editor = QApplication::focusWidget();
        // Makes sure the keys that follow go to a line edit inside the table. Without this, a
        // focus problem would look like a lost cell value.
        QVERIFY(qobject_cast<QLineEdit*>(editor) && wb.params->isAncestorOf(editor));
        QTest::keyClicks(editor, QStringLiteral("2"));
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        BRONTEL_WAIT_UNTIL(!wb.isBusy(), 5000);
        // The wait above also ends at once if no request was ever started, so this is the line
        // that proves a send happened, and that one key press caused one request and not two.
        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(lastRequest().target, QByteArray("/echo?k2=v2"));
        // The edit was committed to the table as well, not just read out of the open editor for
        // the request.
        QCOMPARE(wb.params->item(0, 1)->text(), QStringLiteral("v2"));
    }

    // A URL typed without a scheme goes to http://, and the history says so.
    void aUrlWithoutASchemeGoesToHttp()
    {
        Workbench wb;
        const QString typed = m_server->url(QStringLiteral("/echo")).mid(int(qstrlen("http://")));
        wb.fill(QStringLiteral("GET"), typed);
        QVERIFY(wb.sendAndWait());
        QCOMPARE(lastRequest().path, QByteArray("/echo"));
        QVERIFY2(wb.status->text().startsWith(QLatin1String("200")), qPrintable(wb.status->text()));
        // The entry holds the completed URL, although the text put in the field had no scheme.
        QCOMPARE(wb.history->item(0)->text(), QStringLiteral("[200] GET http://") + typed);
    }

    void methodReachesServer_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("bodySent");
        const QByteArray substituted = "{\"h\": \"127.0.0.1:80\", \"kept\": \"{{HOST}} {{token}}\"}";
        // An empty expected body stands for a method that sends none. The editor holds the same
        // text for each row, so GET, DELETE, HEAD and OPTIONS prove that the text is held back,
        // not that there was none.
        QTest::newRow("GET") << "GET" << QByteArray();
        QTest::newRow("POST") << "POST" << substituted;
        QTest::newRow("PUT") << "PUT" << substituted;
        QTest::newRow("DELETE") << "DELETE" << QByteArray();
        QTest::newRow("PATCH") << "PATCH" << substituted;
        QTest::newRow("HEAD") << "HEAD" << QByteArray();
        QTest::newRow("OPTIONS") << "OPTIONS" << QByteArray();
    }

    void methodReachesServer()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, bodySent);
        Workbench wb;
        wb.fill(method, m_server->url(QStringLiteral("/echo")), QString(),
                QStringLiteral("{\"h\": \"{{host}}:{{port}}\", \"kept\": \"{{HOST}} {{token}}\"}"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(lastRequest().method, method.toLatin1());
        QCOMPARE(lastRequest().body, bodySent);
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        // The empty body of the row serves a second time here: the body editor is enabled for just
        // those methods that send its text.
        QCOMPARE(wb.body->isEnabled(), !bodySent.isEmpty());
    }

    void headerLines()
    {
        Workbench wb;
        // One line for each case: a repeated name, a blank line, no name, no colon, an empty
        // value, spaces around name and value, a variable, a non-ASCII value and a space inside
        // the name. Three of them are refused and named in the label; the blank line is skipped
        // without mention.
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/echo")),
                QStringLiteral("X-A: 1\nX-A: 2\n\n: nameless\nno colon here\nX-Empty:\n  X-Trim  :  v w  \n"
                               "X-Var: {{host}}\nX-Utf: é\nBad Name: spaced"));
        QVERIFY(wb.sendAndWait());
        const auto headers = lastRequest().headers;
        // The rest went; the lines that did not are named, in amber, in both languages.
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QLabel* unsent = wb.find<QLabel>("unsentHeadersLabel");
        QVERIFY(!unsent->isHidden());
        QVERIFY(unsent->styleSheet().contains(QLatin1String("#F59E0B")));
        QCOMPARE(unsent->text(),
                 QStringLiteral("未发送的请求头行：“: nameless”、“no colon here”、“Bad Name: spaced”"
                                "（须为“名称: 值”，名称不含空格）"));
        // The language belongs to a singleton that outlives this Workbench. The guard puts it back
        // even when a check below fails and returns early, since later tests compare Chinese
        // texts.
        const auto chinese = qScopeGuard([] { brontel::LanguageManager::instance().setLanguage(0); });
        wb.language->setFocus();
        // Moves the language box from its first entry to the second with the keyboard. The label
        // has to be rebuilt in the new language while it is showing, with the same three lines
        // quoted.
        QTest::keyClick(wb.language, Qt::Key_Down);
        QCOMPARE(unsent->text(),
                 QStringLiteral("Header lines not sent: “: nameless”, “no colon here”, “Bad Name: spaced” "
                                "(a line reads “Name: value”, no spaces in the name)"));
        QTest::keyClick(wb.language, Qt::Key_Up);
        QVERIFY(unsent->text().startsWith(QStringLiteral("未发送的请求头行")));
        // The program's own User-Agent goes out when none is typed. The second send below shows
        // that a typed one replaces it.
        QCOMPARE(headers.value("user-agent"), QByteArray("Corvantis-HTTP/1.0"));
        QCOMPARE(headers.value("x-a"), QByteArray("1, 2")); // every value, on one line
        // contains() has to come first: value() gives an empty array for an absent header too, so
        // the next comparison alone could not tell "sent empty" from "not sent".
        QVERIFY(headers.contains("x-empty"));
        QCOMPARE(headers.value("x-empty"), QByteArray());
        QCOMPARE(headers.value("x-trim"), QByteArray("v w"));
        // Variables are not replaced in header values, unlike in the body and in the URL.
        QCOMPARE(headers.value("x-var"), QByteArray("{{host}}"));
        // The value goes out as UTF-8, so the single character é arrives as the two bytes C3 A9.
        QCOMPARE(headers.value("x-utf"), QByteArray("\xc3\xa9"));
        // A refused line must not arrive in some altered form either, such as its value under
        // another name or its text as a name.
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            QVERIFY2(!it.value().contains("nameless") && !it.key().contains("no colon") &&
                         !it.value().contains("spaced"),
                     it.key().constData());

        wb.headers->setPlainText(QStringLiteral("User-Agent: mine/2"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(lastRequest().headers.value("user-agent"), QByteArray("mine/2"));
        QVERIFY(unsent->isHidden()); // every line went this time
    }

    void variablesInUrlOnlyNotInQuery()
    {
        Workbench wb;
        // The spaces around the URL and the {{host}} in it are both deliberate. The request can
        // reach the server only if the spaces are trimmed and the variable is replaced.
        wb.fill(QStringLiteral("GET"),
                QStringLiteral("  http://{{host}}:%1/echo  ").arg(m_server->serverPort()));
        wb.setCell(0, 0, QStringLiteral("v"));
        wb.setCell(0, 1, QStringLiteral("{{host}}"));
        QVERIFY(wb.sendAndWait());
        // Braces may travel percent-encoded, so the target is decoded before comparing. The
        // {{host}} from the parameter table arrives unreplaced, while the one in the URL became
        // the address.
        QCOMPARE(QUrl::fromPercentEncoding(lastRequest().target), QStringLiteral("/echo?v={{host}}"));
        // The URL field keeps what was typed.
        QCOMPARE(wb.url->text(), QStringLiteral("  http://{{host}}:%1/echo  ").arg(m_server->serverPort()));
    }

    void queryTextJoining_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("no query yet") << "/echo" << QByteArray("/echo?a=1&b=2");
        QTest::newRow("query present") << "/echo?x=0" << QByteArray("/echo?x=0&a=1&b=2");
        // The rows go before the fragment, which is never sent.
        QTest::newRow("a fragment") << "/echo#top" << QByteArray("/echo?a=1&b=2");
        // The first # starts the fragment, so "?y" belongs to it and is no second query.
        // "/echo?x=0#top?y" loses "#top?y", and a=1 and b=2 are then joined to x=0 with "&".
        QTest::newRow("a query and a fragment") << "/echo?x=0#top?y" << QByteArray("/echo?x=0&a=1&b=2");
    }

    void queryTextJoining()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_server->url(path));
        wb.setCell(0, 0, QStringLiteral("a"));
        wb.setCell(0, 1, QStringLiteral("1"));
        // The table is filled from row 0, and the button adds the row that the next two setCell
        // calls write to.
        wb.find<QPushButton>("addParamButton")->click();
        wb.setCell(1, 0, QStringLiteral("b"));
        wb.setCell(1, 1, QStringLiteral("2"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(lastRequest().target, target);
    }

    void blankUrlDoesNothing()
    {
        Workbench wb;
        wb.url->setText(QStringLiteral("   "));
        wb.send->click();
        // Checked straight after the click, with no event loop in between: a blank URL must not
        // start a request even briefly.
        QVERIFY(!wb.isBusy());
        QCOMPARE(wb.status->text(), QStringLiteral("就绪"));
        QCOMPARE(wb.history->count(), 0);
        // The body editor is still enabled, as the rule that disables it for GET is first applied
        // by a real send. firstSendAppliesTheBodyRule covers that side.
        QVERIFY(wb.body->isEnabled());
    }

    void firstSendAppliesTheBodyRule()
    {
        Workbench wb;
        // The method is left at its initial GET, and no method change happens before the send. The
        // send itself therefore has to disable the editor and hold back its text.
        wb.url->setText(m_server->url(QStringLiteral("/echo")));
        wb.body->setPlainText(QStringLiteral("not sent"));
        QVERIFY(wb.sendAndWait());
        QVERIFY(!wb.body->isEnabled());
        QCOMPARE(wb.body->placeholderText(), QStringLiteral("{\"key\": \"value\"}"));
        QCOMPARE(lastRequest().body, QByteArray());
    }

    void busyLookWhileRunning()
    {
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/hang")));
        wb.send->click();
        // The busy look is set within the click itself, before the event loop runs again, so these
        // checks need no wait.
        QCOMPARE(wb.status->text(), QStringLiteral("请求中.."));
        QCOMPARE(wb.status->styleSheet(),
                 QStringLiteral("font-size: 15px; color: #F59E0B; font-weight: 700;"));
        // The button keeps its label while a request runs; only its colour turns to red. A second
        // click then cancels, as at the end of this test.
        QCOMPARE(wb.send->text(), QStringLiteral("发送"));
        QVERIFY(wb.send->styleSheet().startsWith(QLatin1String("QPushButton { background: #EF4444;")));
        QCOMPARE(wb.time->text(), QString());
        QCOMPARE(wb.size->text(), QString());
        // While nothing arrives, the seconds since the send are counted.
        QVERIFY(testsupport::waitUntil([&] { return wb.status->text() == QStringLiteral("请求中.. 2 s"); },
                                       4000));
        wb.send->click(); // cancel
        QVERIFY(!wb.isBusy());
    }

    void responseDisplay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("statusPattern");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("204 no content") << "/status/204"
                                        << "^204 NO CONTENT$"
                                        << "#10B981"
                                        << "0 B";
        QTest::newRow("404 red with server body") << "/status/404"
                                                  << "^404 NOT FOUND$"
                                                  << "#EF4444"
                                                  << "0 B";
        QTest::newRow("500 red") << "/status/500"
                                 << "^500 INTERNAL SERVER ERROR$"
                                 << "#EF4444"
                                 << "0 B";
        QTest::newRow("1023 bytes") << "/bytes/1023"
                                    << "^200 OK$"
                                    << "#10B981"
                                    << "1023 B";
        // The unit changes at exactly 1024 bytes: 1023 is still written in bytes, and 1024 becomes
        // 1.0 KB with one decimal.
        QTest::newRow("1024 bytes") << "/bytes/1024"
                                    << "^200 OK$"
                                    << "#10B981"
                                    << "1.0 KB";
    }

    void responseDisplay()
    {
        QFETCH(QString, path);
        QFETCH(QString, statusPattern);
        QFETCH(QString, color);
        QFETCH(QString, sizeText);
        Workbench wb;
        wb.url->setText(m_httpbin->url(path));
        QVERIFY(wb.sendAndWait());
        QVERIFY2(QRegularExpression(statusPattern).match(wb.status->text()).hasMatch(),
                 qPrintable(wb.status->text()));
        // Guards the table more than the window: a row whose status ends in "OK" has to expect the
        // green colour.
        QVERIFY(!wb.status->text().endsWith(QLatin1String("OK")) || color == QLatin1String("#10B981"));
        QCOMPARE(wb.status->styleSheet(),
                 QStringLiteral("font-size: 15px; color: %1; font-weight: 700;").arg(color));
        QCOMPARE(wb.size->text(), sizeText);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ ms$")).match(wb.time->text()).hasMatch(),
                 qPrintable(wb.time->text()));
        // Date may stand on any line of the pane. Asking for a line break before it, or for the
        // start of the text, keeps a longer name that ends in "Date" from matching.
        QVERIFY(wb.responseHeaders->toPlainText().contains(QLatin1String("\nDate: ")) ||
                wb.responseHeaders->toPlainText().startsWith(QLatin1String("Date: ")));
        QCOMPARE(wb.history->count(), 1);
        // The first three characters of the status are its code, so "404 NOT FOUND" calls for an
        // entry that starts with "[404] GET ".
        QVERIFY(wb.history->item(0)->text().startsWith(
            QStringLiteral("[%1] GET ").arg(wb.status->text().left(3))));
    }

    void serverErrorBodyIsShown()
    {
        LocalServer::Response notFound;
        notFound.status = 404;
        notFound.reason = "Not Found";
        notFound.body = "<h1>missing page</h1>";
        m_server->route("/missing", notFound);
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/missing")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(wb.status->text().startsWith(QLatin1String("404 ")));
        // The markup appears as literal text and is not rendered. Its length gives the size below:
        // 4 for the opening tag, 12 for the words and 5 for the closing tag make 21 bytes.
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("<h1>missing page</h1>"));
        QCOMPARE(wb.size->text(), QStringLiteral("21 B"));
    }

    void jsonIsIndentedOtherTextIsNot()
    {
        Workbench wb;
        wb.fill(QStringLiteral("POST"), m_httpbin->url(QStringLiteral("/anything")),
                QStringLiteral("Content-Type: application/json"),
                QStringLiteral("{\"zeta\": 1, \"alpha\": [true]}"));
        QVERIFY(wb.sendAndWait());
        const QString shown = wb.responseBody->toPlainText();
        // Four spaces for each level, so members of the nested object stand at eight. The keys
        // appear in alphabetical order, alpha before zeta, although they were typed the other way
        // round.
        QVERIFY(shown.contains(
            QLatin1String("\n    \"json\": {\n        \"alpha\": [\n            true\n        ],\n"
                          "        \"zeta\": 1\n    },")));
        QVERIFY(shown.indexOf(QLatin1String("\"args\"")) < shown.indexOf(QLatin1String("\"method\"")));

        wb.fill(QStringLiteral("GET"), m_httpbin->url(QStringLiteral("/html")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(wb.responseBody->toPlainText().startsWith(QLatin1String("<!DOCTYPE html>")));
    }

    void failuresShowInTheStatusLine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(testsupport::freePort());
        // A closed port: whatever serves port 80 here never answers it.
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%1/anything").arg(testsupport::freePort());
        QTest::newRow("empty host") << "http:///anything";
    }

    void failuresShowInTheStatusLine()
    {
        QFETCH(QString, url);
        Workbench wb;
        wb.url->setText(url);
        // sendAndWait reports that the request finished, not that it succeeded, so it is true for
        // these failures too.
        QVERIFY(wb.sendAndWait());
        QVERIFY2(wb.status->text().startsWith(QLatin1String("0 ")), qPrintable(wb.status->text()));
        // "0 " is two characters long, so anything beyond that means a message follows the code.
        // The code is 0 because no HTTP answer came.
        QVERIFY(wb.status->text().size() > 2);
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        QCOMPARE(wb.history->count(), 1);
        QVERIFY(wb.history->item(0)->text().startsWith(QLatin1String("[0] GET ")));
    }

    // Only http and https go out: anything else is refused before sending,
    // in red, naming the scheme, and nothing is recorded.
    void otherSchemesAreRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("file") << "file:///etc/hostname"
                              << "file";
        // The colon alone marks the scheme; no slashes are needed. An address with a port, like
        // the "no scheme" row of failuresShowInTheStatusLine, also has a colon but is not taken
        // for a scheme.
        QTest::newRow("file without slashes") << "file:/etc/hostname"
                                              << "file";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x"
                             << "ftp";
        QTest::newRow("data") << "data:text/plain,local"
                              << "data";
        QTest::newRow("a scheme of its own") << "gopherx://127.0.0.1/x"
                                             << "gopherx";
    }

    void otherSchemesAreRefused()
    {
        QFETCH(QString, url);
        QFETCH(QString, scheme);
        Workbench wb;
        wb.url->setText(url);
        wb.send->click();
        QVERIFY(!wb.isBusy());
        QCOMPARE(wb.status->text(),
                 QStringLiteral("没有发送：只支持 http 和 https，这个 URL 是 %1:").arg(scheme));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#EF4444")));
        QCOMPARE(wb.history->count(), 0);
        // No reply object under the window means that no request was handed to the network layer,
        // not just that none has finished.
        QVERIFY(wb.widget.findChild<QNetworkReply*>() == nullptr);
        // Runs the event loop for a moment, so that content arriving late from a local file or a
        // data URL would have time to show up in the pane.
        QTest::qWait(50);
        QVERIFY(wb.responseBody->toPlainText().isEmpty());
        // The refusal is translated while it stands, and the scheme it names has to survive the
        // switch.
        wb.language->setCurrentIndex(1);
        QCOMPARE(
            wb.status->text(),
            QStringLiteral("Not sent: only http and https are supported, and this URL is %1:").arg(scheme));
        wb.language->setCurrentIndex(0);
    }

    // A start on a system with no trusted roots says so, once, in amber;
    // with them it says nothing of the kind.
    void aSystemWithoutRootsIsNamedAtTheStart()
    {
        QTemporaryDir empty;
        // Points the search for root certificates at an empty directory and at a file that does
        // not exist yet. It has to precede the Workbench, whose status is read right after
        // construction.
        brontel::net::tls::setSystemStorePlaces({empty.path(), empty.filePath(QStringLiteral("ca.crt"))});
        // The places are shared by the whole process, so the override is lifted on every way out.
        // The guard is declared after the directory and therefore runs before the directory is
        // deleted.
        const auto restore = qScopeGuard([] { brontel::net::tls::setSystemStorePlaces({}); });
        {
            Workbench wb;
            QCOMPARE(wb.status->text(),
                     QStringLiteral(
                         "系统没有受信任的根证书，HTTPS 服务器无法验证（Debian 上请安装 ca-certificates）"));
            QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        }
        QFile bundle(empty.filePath(QStringLiteral("ca.crt")));
        QVERIFY(bundle.open(QIODevice::WriteOnly));
        // The opening line of a certificate is enough for the start to count the bundle as
        // present, so no real certificate is needed. The file has to be closed before the next
        // Workbench starts, so that the text is on disk.
        bundle.write("-----BEGIN CERTIFICATE-----\n");
        bundle.close();
        Workbench wb;
        QCOMPARE(wb.status->text(), QStringLiteral("就绪"));
    }

    // A send refused before it starts leaves nothing of the last answer
    // under its red status: no body, headers, time or size.
    void aRefusedSendClearsTheLastAnswer()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_server->url(QStringLiteral("/echo")));
        QVERIFY(wb.sendAndWait());
        // Without an answer on screen first, the empty fields checked at the end would prove
        // nothing.
        QVERIFY(!wb.responseBody->toPlainText().isEmpty());
        QVERIFY(!wb.time->text().isEmpty());
        wb.url->setText(QStringLiteral("ftp://127.0.0.1/x"));
        wb.send->click();
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#EF4444")));
        QVERIFY(wb.responseBody->toPlainText().isEmpty());
        QVERIFY(wb.responseHeaders->toPlainText().isEmpty());
        QVERIFY(wb.time->text().isEmpty());
        QVERIFY(wb.size->text().isEmpty());
    }

    void keysOfTheTrade()
    {
        Workbench wb;
        wb.widget.show();
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        wb.fill(QStringLiteral("POST"), m_server->url(QStringLiteral("/echo")), QStringLiteral("X-A: 1"),
                QStringLiteral("body"));

        // Ctrl+Return from the body editor sends once, and adds no line.
        const qsizetype before = m_server->requests.size();
        wb.body->setFocus();
        QTest::keyClick(wb.body, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(wb.isBusy());
        BRONTEL_WAIT_UNTIL(!wb.isBusy(), 5000);
        QCOMPARE(m_server->requests.size(), before + 1);
        // Ctrl+Return must be taken before the editor sees it, or the text would gain a line
        // break.
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("body"));
        QCOMPARE(wb.history->count(), 1);

        // Ctrl+Enter (the keypad's) from the header editor too.
        wb.headers->setFocus();
        QTest::keyClick(wb.headers, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        BRONTEL_WAIT_UNTIL(!wb.isBusy(), 5000);
        QCOMPARE(m_server->requests.size(), before + 2);
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-A: 1"));

        // Esc cancels a request that runs, and does nothing when none does.
        wb.url->setText(m_server->url(QStringLiteral("/hang")));
        QTest::keyClick(wb.headers, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(wb.isBusy());
        // Waits until the server has the request, so that Esc cancels one already on its way and
        // not one still connecting.
        BRONTEL_WAIT_UNTIL(m_server->requests.size() == before + 3, 5000);
        QTest::keyClick(wb.body, Qt::Key_Escape);
        QVERIFY(!wb.isBusy());
        QCOMPARE(wb.status->text(), QStringLiteral("0 操作被取消"));
        QTest::keyClick(wb.body, Qt::Key_Escape);
        // Two finished requests and one cancelled make three. The second Esc, pressed while idle,
        // adds no entry.
        QCOMPARE(wb.history->count(), 3);

        // With no request running, Esc is the focused widget's: it reverts
        // the edit of a parameter cell.
        wb.requestTabs->setCurrentIndex(0);
        wb.setCell(0, 0, QStringLiteral("kept"));
        const QRect cell = wb.params->visualRect(wb.params->model()->index(0, 0));
        QTest::mouseClick(wb.params->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(wb.params, QStringLiteral("typed"));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor) && wb.params->isAncestorOf(editor));
        // The editor has the focus and nothing is running, so Esc must reach the cell and drop
        // "typed". If the window took the key even when idle, the edit would stay open.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(wb.params->item(0, 0)->text(), QStringLiteral("kept"));

        // Ctrl+L: the URL field, its text selected.
        wb.body->setFocus();
        QTest::keyClick(wb.body, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(wb.url->hasFocus());
        QCOMPARE(wb.url->selectedText(), wb.url->text());

        // Ctrl+Shift+C copies the response body.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(wb.body, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), wb.responseBody->toPlainText());

        // The buttons name their keys, in both languages.
        auto* copy = wb.find<QPushButton>("copyResponseButton");
        QCOMPARE(wb.send->toolTip(), QStringLiteral("发送请求 (Ctrl+Enter)；请求中按 Esc 取消"));
        QCOMPARE(copy->toolTip(), QStringLiteral("复制响应体 (Ctrl+Shift+C)"));
        wb.language->setCurrentIndex(1);
        QCOMPARE(wb.send->toolTip(),
                 QStringLiteral("Send the request (Ctrl+Enter); Esc cancels a running request"));
        QCOMPARE(copy->toolTip(), QStringLiteral("Copy the response body (Ctrl+Shift+C)"));
        wb.language->setCurrentIndex(0);
    }

    void cancelBeforeResponse()
    {
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/hang")));
        wb.send->click();
        QVERIFY(wb.isBusy());
        BRONTEL_WAIT_UNTIL(m_server->requests.size() == 1, 5000);
        // Return in the URL field cancels like a second click.
        QTest::keyClick(wb.url, Qt::Key_Return);
        QVERIFY(!wb.isBusy());
        // The network layer's message, in the window's language.
        QCOMPARE(wb.status->text(), QStringLiteral("0 操作被取消"));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        // A cancelled request counts as finished, with zero bytes and an entry in the history. A
        // refused send, by contrast, leaves the size empty and records nothing.
        QCOMPARE(wb.size->text(), QStringLiteral("0 B"));
        QCOMPARE(wb.responseHeaders->toPlainText(), QString());
        QCOMPARE(wb.history->count(), 1);
        QVERIFY(wb.history->item(0)->text().startsWith(QLatin1String("[0] GET ")));
        // Idle again: the next click sends.
        wb.url->setText(m_server->url(QStringLiteral("/echo")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
    }

    void largeRequestBodyIsSentWhole()
    {
        Workbench wb;
        // 10 MB in lines of 80 characters: the editor lays out one long line
        // slowly, and what is sent does not depend on the shape.
        const QString line = QString(79, QLatin1Char('x')) + QLatin1Char('\n');
        // 10 * 1024 * 1024 is 10485760, which divides by 80 into exactly 131072 lines, so the body
        // is 10 MB to the byte.
        const QString body = line.repeated(10 * 1024 * 1024 / line.size());
        wb.fill(QStringLiteral("POST"), m_server->url(QStringLiteral("/echo")), QString(), body);
        QVERIFY(wb.sendAndWait(60000));
        // The sizes are compared first, as two numbers say more about a truncated body than two 10
        // MB texts would.
        QCOMPARE(lastRequest().body.size(), body.size());
        QCOMPARE(lastRequest().body, body.toUtf8());
    }

    void hugeUrlEndsInTheStatusLine()
    {
        Workbench wb;
        wb.url->setText(m_httpbin->url(QStringLiteral("/anything?q=")) +
                        QString(100 * 1024, QLatin1Char('a')));
        QVERIFY(wb.sendAndWait(30000));
        // A finished status: a code, then OK or the network layer's message.
        const QString status = wb.status->text();
        // Whether the server takes a URL of over 100 KB is left open. "200 OK", an error status
        // and "0" with a message all match, while the busy text does not, as it has no leading
        // code.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3} \\S")).match(status).hasMatch(),
                 qPrintable(status.left(200)));
        QCOMPARE(wb.history->count(), 1);
    }

    void invalidUtf8ShowsReplacementCharacters()
    {
        LocalServer::Response latin;
        // E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that never comes. The
        // one broken byte becomes one U+FFFD, and the letters before it are kept.
        latin.body = "caf\xe9";
        m_server->route("/latin", latin);
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/latin")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("caf\uFFFD"));
    }

    void connectionClosedMidBody()
    {
        LocalServer::Response cut;
        cut.body = QByteArray(5000, 'z');
        cut.cutAfter = 100;
        m_server->route("/cut", cut);
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/cut")));
        QVERIFY(wb.sendAndWait());
        // A body that breaks off must not pass for a complete answer, even though its status line
        // said 200. The exact message is left open.
        QVERIFY2(!wb.status->text().endsWith(QLatin1String(" OK")), qPrintable(wb.status->text()));
        QCOMPARE(wb.history->count(), 1);
    }

    // The history records the request that went out, not what the editors
    // hold when its reply finishes.
    void theHistoryRecordsTheRequestSent()
    {
        // The server holds its answer until the editors have been changed.
        QPointer<QTcpSocket> held;
        LocalServer::Response hold;
        // The handler keeps the socket instead of answering, so the test decides when the reply
        // comes. It refers to a local variable, so /held may be requested only while this function
        // runs.
        hold.custom = [&held](QTcpSocket* socket) { held = socket; };
        m_server->route("/held", hold);
        Workbench wb;
        const QString sentUrl = m_server->url(QStringLiteral("/held"));
        wb.fill(QStringLiteral("POST"), sentUrl, QStringLiteral("X-Sent: 1"), QStringLiteral("sent body"));
        wb.send->click();
        // The pointer is null until the request reaches the handler. Changing the editors earlier
        // could alter the request before it was sent, and the test would then prove nothing.
        BRONTEL_WAIT_UNTIL(held, 5000);
        wb.fill(QStringLiteral("PUT"), QStringLiteral("edited while running"), QStringLiteral("X-Later: 2"),
                QStringLiteral("later body"));
        QVERIFY(wb.isBusy());
        // Content-Length matches the two bytes of "ok", so the client can finish the reply while
        // the socket stays open.
        held->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        BRONTEL_WAIT_UNTIL(!wb.isBusy(), 5000);
        QCOMPARE(wb.history->item(0)->text(), QStringLiteral("[200] POST ") + sentUrl);
        // Replaying it gives back the request sent.
        QTest::mouseClick(wb.history->viewport(), Qt::LeftButton, {},
                          wb.history->visualItemRect(wb.history->item(0)).center());
        QCOMPARE(wb.method->currentText(), QStringLiteral("POST"));
        QCOMPARE(wb.url->text(), sentUrl);
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-Sent: 1"));
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("sent body"));
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots. Since the
// Q_OBJECT class is defined in a .cpp file, its moc output has to be included below, after the
// class.
QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
