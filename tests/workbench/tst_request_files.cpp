// Requests kept in .http files: opened with Ctrl+O, the history's button, a
// drop or the command line; listed above the history; loaded into the
// editors with a click and sent with the file's variables filled; bad files
// named by line; a file changed on disk read again. A third-party .http
// client (httpyac) sends the same files to the same recording server: both
// must send the same.
#include "RequestFilesFixture.h"
#include "TempFiles.h"
#include "core/httpfile/HttpFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

using testsupport::LocalServer;
using testsupport::Seen;
using testsupport::seen;
using testsupport::Workbench;
using testsupport::writeFile;

// Writes .http files into a temporary folder, opens them in a new Workbench and checks two sides:
// what the list, fields and status row show, and what m_server recorded. The file texts carry the
// server's own address, so it has to be listening before a test runs. Helpers such as openedIn()
// and sendListed() come from the fixture. The tests share m_server, so they look at the last
// request or count from a size noted beforehand, not from zero. The last test sends the same files
// through httpyac first and takes its requests as the expected ones.
class TestRequestFiles : public testsupport::RequestFilesFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test. Without a listening server the addresses put
    // into the files would lead nowhere, and a failure here stops the whole run.
    void initTestCase()
    {
        recordEverything();
        QVERIFY(m_server.isListening());
    }

    void aFileIsListedLoadedAndSentWithItsVariables()
    {
        QTemporaryDir folder;
        // The length is given because the first byte is NUL: taken as a C string the array would
        // be empty. 12 is three escaped bytes, a space, the six letters of "binary", CR and LF.
        const QByteArray bytes("\x00\x01\xff binary\r\n", 12);
        QVERIFY(!writeFile(folder, QStringLiteral("body.bin"), bytes).isEmpty());
        // The three requests are named in three ways: by the text after ###, by @name, and not at
        // all. The auth variable refers to token, so filling has to go on through a variable's
        // value: {{auth}} gives Bearer {{token}}, and that gives Bearer abc. The path after "<" is
        // relative to the folder of the .http file.
        const QString path = writeFile(folder, QStringLiteral("requests.http"),
                                       "@base = " + base() +
                                           "\n@token = abc\n@auth = Bearer {{token}}\n\n"
                                           "### List items\n"
                                           "GET {{base}}/items?page=2&size=10\n"
                                           "Accept: application/json\n"
                                           "Authorization: {{auth}}\n\n"
                                           "###\n# @name create\n"
                                           "POST {{base}}/items HTTP/1.1\n"
                                           "Content-Type: application/json\n"
                                           "X-Name: 名前\n\n"
                                           "{\"name\": \"中文\", \"host\": \"{{host}}\"}\n\n"
                                           "###\n"
                                           "PUT {{base}}/upload\n"
                                           "Content-Type: application/octet-stream\n\n"
                                           "< ./body.bin\n");
        Workbench wb;
        QVERIFY(openedIn(wb, path, 3));
        // A request without a title or @name is listed by its method and URL as written, with the
        // placeholder unfilled.
        QCOMPARE(listed(fileList(wb)), (QStringList{QStringLiteral("List items"), QStringLiteral("create"),
                                                    QStringLiteral("PUT {{base}}/upload")}));
        QCOMPARE(wb.find<QLabel>("httpFileName")->text(), QStringLiteral("requests.http"));
        QCOMPARE(wb.status->text(), QStringLiteral("已打开 requests.http（3 个请求）"));

        // The first: the query as parameter rows, placeholders as written.
        LocalServer::Request got;
        QVERIFY(sendListed(wb, 0, &got));
        QCOMPARE(wb.method->currentText(), QStringLiteral("GET"));
        QCOMPARE(wb.url->text(), QStringLiteral("{{base}}/items"));
        // Column 0 is a parameter's name and column 1 its value. The query has left the URL field,
        // so the target checked below shows that the rows are joined to the URL again on sending.
        QCOMPARE(wb.params->item(0, 0)->text(), QStringLiteral("page"));
        QCOMPARE(wb.params->item(1, 1)->text(), QStringLiteral("10"));
        QCOMPARE(wb.headers->toPlainText(),
                 QStringLiteral("Accept: application/json\nAuthorization: {{auth}}"));
        QCOMPARE(got.target, QByteArray("/items?page=2&size=10"));
        // The header field still reads {{auth}}: variables are filled in what is sent, not in the
        // editors.
        QCOMPARE(got.headers.value("authorization"), QByteArray("Bearer abc"));
        // The history keeps the request as it went (it kept the
        // placeholders, which nothing fills once the file is closed).
        QVERIFY2(wb.history->item(0)->text().endsWith(QStringLiteral("] GET ") + QString::fromUtf8(base()) +
                                                      QStringLiteral("/items")),
                 qPrintable(wb.history->item(0)->text()));
        QVERIFY(!wb.find<QLabel>("unsentHeadersLabel")->isVisible());

        // The second: a body with the built-in {{host}}, a header in UTF-8.
        QVERIFY(sendListed(wb, 1, &got));
        QCOMPARE(got.method, QByteArray("POST"));
        // The file defines no host, so the value can only be the built-in one, here the server's
        // address without its port. The blank line before the next ### is not part of the body.
        QCOMPARE(got.body, QByteArray("{\"name\": \"中文\", \"host\": \"127.0.0.1\"}"));
        QCOMPARE(got.headers.value("x-name"), QByteArray("名前"));

        // The third: the bytes of the file beside the .http file.
        QVERIFY(sendListed(wb, 2, &got));
        QCOMPARE(got.method, QByteArray("PUT"));
        // NUL, the byte 0xFF and CR LF must all arrive unchanged, so the file may not pass through
        // a text conversion on its way.
        QCOMPARE(got.body, bytes);
    }

    // An entry of a .http file's request replays as the file wrote it while
    // the file is open, and as it went once it is closed: it still goes
    // (it was refused: "只支持 http 和 https，这个 URL 是 http:").
    void anEntryOfAFileReplaysWithOrWithoutIt()
    {
        QTemporaryDir folder;
        const QString path =
            writeFile(folder, QStringLiteral("api.http"),
                      "@base = " + base() + "\n@t = abc\nGET {{base}}/x?q={{t}}\nX-T: {{t}}\n");
        Workbench wb;
        QVERIFY(openedIn(wb, path, 1));
        QVERIFY(sendListed(wb, 0));
        QListWidget* history = wb.history;
        // Clicks the top row of the history, where the request just sent stands. Replaying only
        // loads the fields and sends nothing, so the same entry is still on top for the second
        // call. The click goes to the viewport, which is the widget that takes an item view's
        // mouse events.
        const auto replay = [history] {
            QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
                              history->visualItemRect(history->item(0)).center());
        };
        // Other values go into the fields first, so that the checks after the replay cannot pass
        // on what the earlier send left there.
        wb.fill(QStringLiteral("GET"), QStringLiteral("http://elsewhere/"));
        replay();
        QCOMPARE(wb.url->text(), QStringLiteral("{{base}}/x"));
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-T: {{t}}"));
        QTest::mouseClick(wb.find<QPushButton>("closeHttpFileButton"), Qt::LeftButton);
        replay();
        // The same entry now gives filled values, as no open file is left to fill {{base}} and
        // {{t}}.
        QCOMPARE(wb.url->text(), QString::fromUtf8(base()) + QStringLiteral("/x"));
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-T: abc"));
        QVERIFY(wb.sendAndWait());
        // The query was filled as well: q={{t}} was loaded from the entry as q=abc.
        QCOMPARE(m_server.requests.constLast().target, QByteArray("/x?q=abc"));
        QCOMPARE(m_server.requests.constLast().headers.value("x-t"), QByteArray("abc"));
    }

    void anUndefinedVariableIsNamedAndSentAsTyped()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("a.http"),
                                       "@base = " + base() + "\nGET {{base}}/x\nX-Key: {{missing}}\n");
        Workbench wb;
        QVERIFY(openedIn(wb, path, 1));
        LocalServer::Request got;
        QVERIFY(sendListed(wb, 0, &got));
        QCOMPARE(got.headers.value("x-key"), QByteArray("{{missing}}"));
        auto* note = wb.find<QLabel>("unsentHeadersLabel");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("未定义的变量：{{missing}}（按原样发送）"));

        // Closed: the file's variables are gone, and {{token}}-like words are
        // plain text again, named by nobody.
        QTest::mouseClick(wb.find<QPushButton>("closeHttpFileButton"), Qt::LeftButton);
        QVERIFY(!fileList(wb)->isVisible());
        // The URL is written in full because {{base}} went away with the file. The header has the
        // same text as before, so only the closed file can account for the note staying hidden.
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/y")),
                QStringLiteral("X-Key: {{missing}}"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.constLast().headers.value("x-key"), QByteArray("{{missing}}"));
        QVERIFY(!note->isVisible());
    }

    // A variable that names itself (each round of filling doubled it until
    // memory ran out) sends nothing for the request that uses it, and says
    // which; the file's other requests go out.
    void aVariableThatNamesItselfSendsNothing()
    {
        QTemporaryDir folder;
        // Only the first request uses a. The second needs base alone, which shows that a
        // variable's loop stops just the requests that refer to it.
        const QString path = writeFile(folder, QStringLiteral("loop.http"),
                                       "@a = {{a}}{{a}}\n@base = " + base() +
                                           "\n\n### uses it\nGET {{base}}/a?v={{a}}\n\n"
                                           "### does not\nGET {{base}}/plain\n");
        Workbench wb;
        QVERIFY(openedIn(wb, path, 2));
        QListWidget* list = fileList(wb);
        const qsizetype before = m_server.requests.size();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        wb.send->click();
        // Checked straight after the click, without waiting: the refusal comes before any sending
        // starts.
        QVERIFY(!wb.isBusy());
        QCOMPARE(wb.status->text(), QStringLiteral("没有发送：变量 a 引用了自己"));
        // Lets the event loop run for a moment, so that a request sent by mistake has time to
        // reach the server before the count is compared.
        QTest::qWait(100);
        QCOMPARE(m_server.requests.size(), before);
        LocalServer::Request got;
        QVERIFY(sendListed(wb, 1, &got));
        QCOMPARE(got.target, QByteArray("/plain"));
    }

    void badFilesAreNamedByLineAndChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a header without a colon")
            << QByteArray("GET http://h/\nAccept json\n")
            << QStringLiteral("无法打开 bad.http：第 2 行的请求头没有冒号");
        QTest::newRow("not a request line") << QByteArray("@a = 1\n\nthis is not a request\n")
                                            << QStringLiteral("无法打开 bad.http：第 3 行不是请求行");
        // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. This message names no line, as the
        // file fails as a whole.
        QTest::newRow("not UTF-8") << QByteArray("GET http://h/\nX-A: \xff\xfe\n")
                                   << QStringLiteral("无法打开 bad.http：不是 UTF-8 文本");
    }

    void badFilesAreNamedByLineAndChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir folder;
        // A good file is opened first, so that there is a name and a list which the failed open
        // could wrongly replace or empty.
        const QString good =
            writeFile(folder, QStringLiteral("good.http"), "GET http://h/a\n###\nGET http://h/b\n");
        const QString bad = writeFile(folder, QStringLiteral("bad.http"), bytes);
        Workbench wb;
        QVERIFY(openedIn(wb, good, 2));
        openWithKeys(wb, bad);
        BRONTEL_WAIT_UNTIL(wb.status->text() == message, 10000);
        QVERIFY(wb.status->styleSheet().contains(QStringLiteral("#EF4444")));
        QCOMPARE(wb.find<QLabel>("httpFileName")->text(), QStringLiteral("good.http"));
        QCOMPARE(listed(fileList(wb)),
                 (QStringList{QStringLiteral("GET http://h/a"), QStringLiteral("GET http://h/b")}));
    }

    // Changed on disk (written anew, as editors save): listed again.
    void aFileChangedOnDiskIsReadAgain()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("live.http"), "GET http://h/a\n");
        Workbench wb;
        QVERIFY(openedIn(wb, path, 1));
        // Removing the file and writing it again puts a new file at the same path. Whatever
        // follows the old one has to take up the new one, and the append further down checks that
        // it still does.
        QFile::remove(path);
        QVERIFY(
            !writeFile(folder, QStringLiteral("live.http"), "GET http://h/a\n\n### Two\nPOST http://h/b\n")
                 .isEmpty());
        // The change is noticed through the event loop some time after the write, so the test
        // waits for the new count.
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 2, 10000);
        QCOMPARE(fileList(wb)->item(1)->text(), QStringLiteral("Two"));
        QCOMPARE(wb.status->text(), QStringLiteral("已重新读取 live.http（2 个请求）"));
        // Changed again in place.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n### Three\nDELETE http://h/c\n");
        // Closing writes out what QFile still holds in its buffer; until then the third request
        // may not be on disk.
        file.close();
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 3, 10000);
    }

    // Dropped on the window: opened; one that is gone is named.
    void aDroppedFileOpens()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("dropped.http"), "### One\nGET http://h/a\n");
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // Plays a drag by hand and tells whether it was accepted. The enter event has to come
        // first, because Qt passes the drop to the widget that accepted the enter. It starts at
        // the history's viewport, and Qt offers it to the parent widgets in turn. Both events only
        // point to data, which outlives them here because sendEvent() returns after they are
        // handled.
        const auto drop = [&wb](const QString& file) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            QWidget* target = wb.history->viewport();
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
            return true;
        };
        QVERIFY(drop(path));
        QCOMPARE(listed(fileList(wb)), QStringList{QStringLiteral("One")});
        // The drag is accepted although the file does not exist; the failure shows only when it is
        // opened, and the list of the file opened before stays.
        QVERIFY(drop(folder.filePath(QStringLiteral("gone.http"))));
        QCOMPARE(wb.status->text(), QStringLiteral("无法打开 gone.http：文件不能读取"));
        QCOMPARE(listed(fileList(wb)), QStringList{QStringLiteral("One")});
    }

    // The same files through httpyac and through the workbench: the server
    // gets the same requests.
    void httpyacSendsWhatTheWorkbenchSends_data()
    {
        // The rows write PORT where the server's port belongs, and the test puts the real one in.
        // The second column is the number of requests in the file, which both clients must send.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("requests");
        // Here the file defines host itself, and its value must win over the built-in one, which
        // would lack the port.
        QTest::newRow("variables and titles")
            << QByteArray(
                   "@host = 127.0.0.1:PORT\n@path = items\n@auth = Bearer t0k\n\n"
                   "### List\nGET http://{{host}}/{{path}}?page=2&size=10\n"
                   "Accept: application/json\nAuthorization: {{auth}}\n\n"
                   "###\n# @name create\nPOST http://{{host}}/{{path}}\nContent-Type: application/json\n\n"
                   "{\"name\": \"x\", \"n\": 1}\n")
            << 2;
        // Chinese text stands in a query, through a variable, and in two bodies, so both clients
        // have to encode it alike. The first body has two lines, and DELETE has none.
        QTest::newRow("comments, bodies and Chinese")
            << QByteArray("# a comment\n// another\n@base = http://127.0.0.1:PORT\n\n"
                          "@who = 张三\n###\nPUT {{base}}/text?who={{who}}\nContent-Type: text/plain; "
                          "charset=utf-8\n\n"
                          "第一行\n第二行\n\n"
                          "###\nDELETE {{base}}/items/7\n\n"
                          "### patch\nPATCH {{base}}/items/7 HTTP/1.1\nContent-Type: application/json\n\n"
                          "{\n  \"名\": \"值\"\n}\n")
            << 3;
        QTest::newRow("a body from a file") << QByteArray("POST http://127.0.0.1:PORT/upload\n"
                                                          "Content-Type: application/json\n\n< ./body.json\n")
                                            << 1;
    }

    void httpyacSendsWhatTheWorkbenchSends()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, requests);
        // Declares npm, which runHttpyac() takes below.
        BRONTEL_NEED_NPM(npm);
        QTemporaryDir folder;
        QVERIFY(!writeFile(folder, QStringLiteral("body.json"), "{\"from\": \"a file\", \"中\": true}")
                     .isEmpty());
        // QFETCH made a local copy, so replacing PORT in place leaves the row's data as it was.
        const QString path = writeFile(folder, QStringLiteral("cases.http"),
                                       file.replace("PORT", QByteArray::number(m_server.serverPort())));

        const qsizetype before = m_server.requests.size();
        QVERIFY(runHttpyac(npm, folder.path(), path));
        // Has to hold before the comparison: it makes theirs exactly as long as the loop below, so
        // that theirs.at(i) stays in range.
        QCOMPARE(m_server.requests.size(), before + requests);
        QList<Seen> theirs;
        for (qsizetype i = before; i < m_server.requests.size(); ++i)
            theirs << seen(m_server.requests.at(i));

        Workbench wb;
        QVERIFY(openedIn(wb, path, requests));
        for (int i = 0; i < requests; ++i) {
            QVERIFY(sendListed(wb, i));
            // Requests are paired by their order in the file. If 5 had been recorded before,
            // httpyac's three are at 5, 6 and 7, and the workbench's second is compared with the
            // one at 6.
            QCOMPARE(seen(m_server.requests.constLast()), theirs.at(i));
        }
    }
};

// Makes main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestRequestFiles)
#include "tst_request_files.moc"
