// The curl export: its word rules, and commands that a real shell and the
// real curl turn back into the request the editors describe.
#include "HttpBin.h"
#include "Workbench.h"
#include "tst_curl_cases.h"
#include "core/curl/CurlCommand.h"

#include "Modal.h"
#include "RunBash.h"
#include "Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace brontel;
using testsupport::Workbench;

// Checks the curl support in both directions by asking the real tool: commands copied from the
// window are run in bash, and commands pasted into the URL field are both imported and run. A
// local echo service answers with the request it received as JSON, so two requests are compared by
// what arrived and not by how they were written. The service is started once in initTestCase() and
// shared by the slots, while the window is made anew in each test that uses one. The clipboard is
// shared by all of them too, so tests clear or set it before they read it.
class TestCurl : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::HttpBin> m_httpbin;

    // Runs a command line exactly as a user pasting it into a POSIX shell.
    static QByteArray runInShell(const QString& command, const QString& directory = QString())
    {
        QProcess shell;
        shell.setWorkingDirectory(directory);
        // curl obeys the proxy variables of its environment, and the requests are meant for a
        // service on this machine.
        QProcessEnvironment env = testsupport::environmentWithoutProxies();
        // bash reads $'\u00e9' only in a UTF-8 locale, which a bare root
        // shell may not have.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        shell.setProcessEnvironment(env);
        // The two options are added behind the command, so it has to end where curl still takes
        // options. They silence the progress meter but keep error messages.
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), command + QStringLiteral(" --silent --show-error")});
        // Also false when bash could not be started. The empty result then parses to an empty JSON
        // object, which the callers report as a failure.
        if (!shell.waitForFinished(20000))
            return QByteArray();
        // Error text is appended so that it shows up in the failure message. It also spoils the
        // JSON, so a command that prints a complaint does not pass as a clean answer.
        return shell.readAllStandardOutput() + shell.readAllStandardError();
    }

private slots:
    void initTestCase()
    {
        m_httpbin = std::make_unique<testsupport::HttpBin>();
        // When this fails, Qt Test skips the remaining tests, so they need not check for the
        // service themselves.
        QVERIFY2(m_httpbin->isRunning(), "httpbin did not start");
    }

    void roundTripThroughShellAndCurl_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<QString>("body");

        // The columns must be declared before the helper adds rows, and in the order in which it
        // fills them.
        addRoundTripRows();
    }

    void roundTripThroughShellAndCurl()
    {
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QString, headerName);
        QFETCH(QString, headerValue);
        QFETCH(QString, body);

        Workbench wb;
        const QString url = m_httpbin->url(QStringLiteral("/anything")) + query;
        // The two-argument form of arg() replaces both places in one pass, so a percent sign and
        // digit in a header's name are not taken for a place to fill. The text/plain type makes
        // the service return the body under data instead of parsing it as a form.
        wb.fill(method, url, QStringLiteral("Content-Type: text/plain\n%1: %2").arg(headerName, headerValue),
                body);
        // Without this a button that copied nothing could pass with the command of the previous
        // row.
        QGuiApplication::clipboard()->clear();
        wb.curl->click();
        const QString command = QGuiApplication::clipboard()->text();
        QVERIFY(command.startsWith(QLatin1String("curl ")));

        const QByteArray output = runInShell(command);
        const QJsonObject echoed = QJsonDocument::fromJson(output).object();
        // An empty object means that the output was not JSON, so the raw output, curl's error
        // included, becomes the failure message.
        QVERIFY2(!echoed.isEmpty(), output.constData());
        QCOMPARE(echoed.value(QLatin1String("method")).toString(), method);
        const QJsonObject headers = echoed.value(QLatin1String("headers")).toObject();
        // JSON keys are case-sensitive, so a row has to spell the header name as the service
        // reports it.
        QVERIFY2(headers.contains(headerName), qPrintable(command));
        // The echo service reads header bytes as Latin-1.
        QCOMPARE(QString::fromUtf8(headers.value(headerName).toString().toLatin1()), headerValue);
        // A body typed for a GET is not expected to be sent, and for other methods blanks at the
        // ends of the body are expected to be gone.
        QCOMPARE(echoed.value(QLatin1String("data")).toString(),
                 method == QLatin1String("GET") ? QString() : body.trimmed());
        // Rows with a query must contain these three parameters. Each holds something that one of
        // the tools would otherwise rewrite: bash expands $HOME, and curl treats brackets and
        // braces in a URL as patterns.
        if (!query.isEmpty()) {
            const QJsonObject args = echoed.value(QLatin1String("args")).toObject();
            QCOMPARE(args.value(QLatin1String("ids[]")).toString(), QStringLiteral("1"));
            QCOMPARE(args.value(QLatin1String("p")).toString(), QStringLiteral("$HOME"));
            QCOMPARE(args.value(QLatin1String("b")).toString(), QStringLiteral("{x}"));
        }
    }

    // The command carries the query the parameter rows give, so bash and
    // curl send what the tool sends.
    void theCommandCarriesTheQuery()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_httpbin->url(QStringLiteral("/anything")));
        const QList<QPair<QString, QString>> rows = {{QStringLiteral("q"), QStringLiteral("a b&c")},
                                                     {QStringLiteral("tag"), QStringLiteral("x#y")},
                                                     {QStringLiteral("plus"), QStringLiteral("1+1")},
                                                     {QStringLiteral("名"), QStringLiteral("值 ✓")}};
        for (int row = 0; row < rows.size(); ++row) {
            // The first parameter row is there from the start, so the button is pressed only for
            // the second and later ones.
            if (row > 0)
                wb.find<QPushButton>("addParamButton")->click();
            wb.setCell(row, 0, rows.at(row).first);
            wb.setCell(row, 1, rows.at(row).second);
        }
        // The window's own request goes first, to give the answer the command's has to match.
        QVERIFY(wb.sendAndWait());
        const QJsonObject ours = QJsonDocument::fromJson(wb.responseBody->toPlainText().toUtf8()).object();
        QGuiApplication::clipboard()->clear();
        wb.curl->click();
        const QString command = QGuiApplication::clipboard()->text();
        const QJsonObject theirs = QJsonDocument::fromJson(runInShell(command)).object();
        QVERIFY2(!theirs.isEmpty(), qPrintable(command));
        const QJsonObject args = theirs.value(QLatin1String("args")).toObject();
        // First against the values typed, so that the same mistake on both sides is noticed.
        for (const auto& [key, value] : rows)
            QCOMPARE(args.value(key).toString(), value);
        // Then the whole set, which also catches a parameter that only one side sends.
        QCOMPARE(args, ours.value(QLatin1String("args")).toObject());
    }

    // Pastes `text` into the URL field with the keyboard, as a user does.
    static void pasteIntoUrl(Workbench& wb, const QString& text)
    {
        // Uses the real key combination because the import hangs on pasting. It overwrites the
        // clipboard and leaves the result in the field.
        QGuiApplication::clipboard()->setText(text);
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
    }

    void pastedCommandsSendWhatCurlSends_data()
    {
        QTest::addColumn<QString>("command");     // URL stands for the echo service's /anything
        QTest::addColumn<QStringList>("headers"); // the headers the command sets
        QTest::newRow("browser bash form")
            << "curl 'URL/items?page=2&q=a%20b' \\\n  -H 'accept: application/json' \\\n"
               "  -H $'x-note: it\\'s fine' \\\n  -H 'content-type: application/json' \\\n"
               "  --data-raw $'{\"name\":\"\\u00e9t\\u00e9\",\"n\":1}' \\\n  --compressed"
            << QStringList{QStringLiteral("Accept"), QStringLiteral("X-Note"),
                           QStringLiteral("Content-Type")};
        // -u produces Authorization, and --json produces both Content-Type and Accept, so three
        // headers are expected although no -H is given.
        QTest::newRow("basic authorisation and --json")
            << "curl -u 'ann:p@ss w0rd' --json '{\"a\": [1, 2]}' URL/json"
            << QStringList{QStringLiteral("Authorization"), QStringLiteral("Content-Type"),
                           QStringLiteral("Accept")};
        // -G moves the data into the query. --data-urlencode encodes what follows the first equals
        // sign, and a leading one means a value without a name.
        QTest::newRow("-G with urlencoded data")
            << "curl -G URL/search --data-urlencode 'q=北京 & co' --data-urlencode '=x/y+z' -d n=1"
            << QStringList();
        QTest::newRow("--data-binary with line breaks")
            << "curl -X PUT URL/put -H 'Content-Type: text/plain' --data-binary $'line one\\nline two\\n'"
            << QStringList{QStringLiteral("Content-Type")};
        QTest::newRow("agent, referer, cookies, bearer")
            << "curl -A 'agent/2.0' -e 'https://from.example/' -b 'a=1; b=2' --oauth2-bearer tok URL/who"
            << QStringList{QStringLiteral("User-Agent"), QStringLiteral("Referer"), QStringLiteral("Cookie"),
                           QStringLiteral("Authorization")};
    }

    void pastedCommandsSendWhatCurlSends()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, headers);
        // Replaces the letters URL wherever they occur, so a command must not use them for
        // anything else.
        command.replace(QStringLiteral("URL"), m_httpbin->url(QStringLiteral("/anything")));
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        pasteIntoUrl(wb, command);
        // Green means that the whole command was understood. Amber, for parts left out, and red,
        // for a command that cannot be read, are checked in pastesThatImportNothing().
        QVERIFY2(wb.status->styleSheet().contains(QLatin1String("#10B981")), qPrintable(wb.status->text()));
        QCOMPARE(wb.status->text(), QStringLiteral("已从 curl 命令导入"));
        QVERIFY(wb.url->text().startsWith(m_httpbin->url(QStringLiteral("/anything"))));
        QVERIFY(wb.sendAndWait());
        const QJsonObject ours = QJsonDocument::fromJson(wb.responseBody->toPlainText().toUtf8()).object();
        // The very text that was pasted is run in the shell, which makes curl itself the reference
        // and not a list of expected values.
        const QJsonObject theirs = QJsonDocument::fromJson(runInShell(command)).object();
        QVERIFY2(!theirs.isEmpty(), qPrintable(command));
        // A field missing on both sides compares equal, so a command without a form or JSON body
        // needs no special case.
        for (const char* field : {"method", "args", "data", "form", "json"})
            QCOMPARE(ours.value(QLatin1String(field)), theirs.value(QLatin1String(field)));
        // The same URL; Qt writes percent escapes in upper case, curl in lower.
        const auto upperEscapes = [](QString url) {
            const QRegularExpression escape(QStringLiteral("%[0-9a-f]{2}"));
            // The text may be changed while the matches are walked, because the iterator works on
            // its own copy of the string and a replacement has the same three characters, which
            // keeps later positions right.
            for (auto m = escape.globalMatch(url); m.hasNext();) {
                const auto match = m.next();
                url.replace(match.capturedStart(), 3, match.captured().toUpper());
            }
            return url;
        };
        QCOMPARE(upperEscapes(ours.value(QLatin1String("url")).toString()),
                 upperEscapes(theirs.value(QLatin1String("url")).toString()));
        const QJsonObject ourHeaders = ours.value(QLatin1String("headers")).toObject();
        const QJsonObject theirHeaders = theirs.value(QLatin1String("headers")).toObject();
        // Only the headers the command sets are compared. Others, such as the agent's name, may
        // rightly differ between the tool and curl.
        for (const QString& name : std::as_const(headers)) {
            // Needed before the comparison: a header missing on both sides would otherwise compare
            // equal.
            QVERIFY2(theirHeaders.contains(name), qPrintable(name));
            QCOMPARE(ourHeaders.value(name), theirHeaders.value(name));
        }
    }

    // After an answer, an import empties its time and size: the status row
    // now speaks of the import.
    void anImportEmptiesTheLastAnswersFigures()
    {
        Workbench wb;
        wb.widget.show();
        wb.url->setText(m_httpbin->url(QStringLiteral("/get")));
        QVERIFY(wb.sendAndWait());
        // Makes sure there are figures to lose; without it the empty texts at the end would prove
        // nothing.
        QVERIFY(!wb.time->text().isEmpty());
        QVERIFY(!wb.size->text().isEmpty());
        pasteIntoUrl(wb, QStringLiteral("curl -d a=1 ") + m_httpbin->url(QStringLiteral("/post")));
        QCOMPARE(wb.status->text(), QStringLiteral("已从 curl 命令导入"));
        QCOMPARE(wb.time->text(), QString());
        QCOMPARE(wb.size->text(), QString());
    }

    void pastesThatImportNothing()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // Known contents in the editors, so that the loop below can tell that a failed import
        // changed none of them.
        wb.fill(QStringLiteral("PUT"), QStringLiteral("https://before/x"), QStringLiteral("X-B: 1"),
                QStringLiteral("before"));
        // Not a command it can read: red, and the editors stay.
        for (const auto& [text, message, english] :
             {std::tuple{QStringLiteral("curl 'https://h"), QStringLiteral("无法读取 curl 命令：引号不成对"),
                         QStringLiteral("Cannot read the curl command: unbalanced quote")},
              std::tuple{QStringLiteral("curl -H 'X: 1'"), QStringLiteral("无法读取 curl 命令：没有 URL"),
                         QStringLiteral("Cannot read the curl command: no URL")},
              std::tuple{QStringLiteral("curl https://h -H 'X: 1' -X"), QStringLiteral("无法读取 curl 命令：-X 缺少参数"),
                         QStringLiteral("Cannot read the curl command: -X needs an argument")},
              std::tuple{QStringLiteral("curl -I -d a=1 https://h"),
                         QStringLiteral("无法读取 curl 命令：只能选择一种请求方法（-d, -I）"),
                         QStringLiteral("Cannot read the curl command: only one request method can be chosen (-d, -I)")}}) {
            pasteIntoUrl(wb, text);
            QCOMPARE(wb.status->text(), message);
            // The message is checked again without another paste, so it has to be kept in a form
            // that can be translated later, not as finished text.
            wb.language->setCurrentIndex(1);
            QCOMPARE(wb.status->text(), english);
            // Back to Chinese before the next round, whose first check expects the Chinese
            // message.
            wb.language->setCurrentIndex(0);
            QVERIFY(wb.status->styleSheet().contains(QLatin1String("#EF4444")));
            QCOMPARE(wb.url->text(), QStringLiteral("https://before/x"));
            QCOMPARE(wb.method->currentText(), QStringLiteral("PUT"));
            QCOMPARE(wb.body->toPlainText(), QStringLiteral("before"));
        }
        // A config file is never read: named, in amber, with the whole text
        // in the tooltip. A data file that is not there is named too.
        pasteIntoUrl(wb, QStringLiteral("curl -d @/nonexistent/body -K /etc/passwd https://h/up"));
        // The parts left out are named in the order in which they stand in the command, and the
        // import still goes through.
        QCOMPARE(wb.status->text(), QStringLiteral("已从 curl 命令导入，未导入：-d @/nonexistent/body, -K"));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        QCOMPARE(wb.url->text(), QStringLiteral("https://h/up"));
        // The text before is gone as well: an import replaces the body even when its own data
        // could not be read.
        QCOMPARE(wb.body->toPlainText(), QString());
        // The message follows the language.
        const auto chinese = qScopeGuard([&wb] { wb.language->setCurrentIndex(0); });
        wb.language->setCurrentIndex(1);
        QCOMPARE(wb.status->text(),
                 QStringLiteral("Imported from the curl command; left out: -d @/nonexistent/body, -K"));
        // The guard covers a failed check above; this line is for the rest of the test, which
        // expects Chinese again.
        wb.language->setCurrentIndex(0);

        // An ordinary paste is an ordinary paste, and the last import's
        // message goes.
        wb.url->selectAll();
        // The word curl occurs in this text but does not begin it, so the text has to arrive
        // unchanged. The field was selected first, so the paste replaces the old URL.
        pasteIntoUrl(wb, QStringLiteral("https://plain.example/curl x"));
        QCOMPARE(wb.url->text(), QStringLiteral("https://plain.example/curl x"));
        QCOMPARE(wb.status->text(), QStringLiteral("就绪"));

        // Commands as documentation and Windows write them.
        for (const QString& command : {QStringLiteral("$ curl -X PATCH https://h/prompt"),
                                       QStringLiteral("curl.exe -X PATCH https://h/prompt")}) {
            // Both commands lead to the same URL, so the field is emptied to show that the second
            // one was imported too.
            wb.url->clear();
            pasteIntoUrl(wb, command);
            QCOMPARE(wb.url->text(), QStringLiteral("https://h/prompt"));
            QCOMPARE(wb.method->currentText(), QStringLiteral("PATCH"));
            QCOMPARE(wb.status->text(), QStringLiteral("已从 curl 命令导入"));
        }

        // The context menu's paste reads a command too.
        QGuiApplication::clipboard()->setText(QStringLiteral("curl -X DELETE https://h/menu"));
        bool done = false;
        // Set up before the event is sent, so that it is ready when the menu opens. The menu may
        // appear after sendEvent() has returned, which is why the test then waits for done.
        testsupport::onNextModal<QMenu>([&done](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                // Found by object name, because the visible text of the entry changes with the
                // language.
                if (action->objectName() == QLatin1String("edit-paste"))
                    action->trigger();
            }
            menu->close();
            done = true;
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), wb.url->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(wb.url, &event);
        QVERIFY(testsupport::waitUntil([&done] { return done; }, 5000));
        QCOMPARE(wb.url->text(), QStringLiteral("https://h/menu"));
        QCOMPARE(wb.method->currentText(), QStringLiteral("DELETE"));
    }

    void copiedCommandsNeverReadFilesOrOptions()
    {
        // Files curl would read if a word were taken for "-H @file" or an option.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file name is exactly what follows the @ in the header line used below. If the
        // command handed that line to curl unprotected, -H would read this file and send the
        // header in it.
        QFile headers(dir.filePath(QStringLiteral("hdr: x")));
        QVERIFY(headers.open(QIODevice::WriteOnly));
        headers.write("X-Injected: from-a-file\n");
        headers.close();
        QFile config(dir.filePath(QStringLiteral("config")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // A config file that sends curl to an address containing the word injected, which the echo
        // service would repeat in its answer.
        config.write("url = \"" + m_httpbin->url(QStringLiteral("/anything?injected=1")).toUtf8() + "\"\n");
        config.close();

        const auto copied = [](Workbench& wb) {
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(wb.curl, Qt::LeftButton);
            return QGuiApplication::clipboard()->text();
        };
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_httpbin->url(QStringLiteral("/anything")),
                QStringLiteral("@hdr: x\nX-A: 1"));
        // Run inside the folder, since the name after the @ is relative and would only be found
        // there.
        QByteArray output = runInShell(copied(wb), dir.path());
        const QJsonObject sent =
            QJsonDocument::fromJson(output).object().value(QLatin1String("headers")).toObject();
        // The ordinary header proves that the request really arrived; otherwise the missing
        // X-Injected would say nothing.
        QVERIFY2(sent.value(QLatin1String("X-A")) == QLatin1String("1"), output.constData());
        QVERIFY(!sent.contains(QLatin1String("X-Injected")));

        // The URL looks like the option -K with its file attached. Taken as an option, it would
        // make curl read the config file written above.
        wb.fill(QStringLiteral("GET"), QStringLiteral("-K") + config.fileName());
        output = runInShell(copied(wb), dir.path());
        QVERIFY2(!output.contains("injected"), output.constData());
    }

    void copyResponseCopiesTheBodyView()
    {
        Workbench wb;
        // Some earlier content, so that the next check shows that copying an empty view really
        // empties the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("previous"));
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        wb.fill(QStringLiteral("GET"), m_httpbin->url(QStringLiteral("/get")));
        QVERIFY(wb.sendAndWait());
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), wb.responseBody->toPlainText());
        // The copy is the indented text on screen, four spaces a level, and not the bytes as
        // received.
        QVERIFY2(QGuiApplication::clipboard()->text().contains(QLatin1String("{\n    \"args\": {\n    },\n")),
                 qPrintable(wb.status->text() + QGuiApplication::clipboard()->text().left(200)));
    }
};

// The widgets need a full application object, unlike the other two tests, so a display or an
// offscreen platform has to be available.
QTEST_MAIN(TestCurl)
#include "tst_curl.moc"
