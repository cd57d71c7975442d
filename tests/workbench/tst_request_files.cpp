// Requests kept in .http files: opened with Ctrl+O, the history's button, a
// drop or the command line; listed above the history; loaded into the
// editors with a click and sent with the file's variables filled; bad files
// named by line; a file changed on disk read again; the editors saved into
// a file with Ctrl+Shift+S. A third-party .http client (httpyac) sends the
// same files to the same recording server: both must send the same.
#include "LocalServer.h"
#include "Modal.h"
#include "NodeTools.h"
#include "RunBash.h"
#include "SmallDisk.h"
#include "TempFiles.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/httpfile/HttpFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;
using testsupport::writeFile;

namespace {

// A request as the server saw it, less what each client adds of its own.
struct Seen
{
    QByteArray method;
    QByteArray target;
    QList<QByteArray> lines; // "name: value", names in lower case, sorted
    QByteArray body;

    bool operator==(const Seen& other) const
    {
        return method == other.method && target == other.target && lines == other.lines && body == other.body;
    }
};

Seen seen(const LocalServer::Request& request)
{
    static const QList<QByteArray> own = {"user-agent", "accept-encoding", "accept-language", "connection"};
    // What a client asks for when the request names nothing: every type.
    Seen s{request.method, request.target, {}, request.body};
    const QList<QByteArray> lines = request.head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!own.contains(name) && !(name == "accept" && value == "*/*"))
            s.lines << name + ": " + value;
    }
    std::sort(s.lines.begin(), s.lines.end());
    return s;
}

char* describe(const Seen& s)
{
    const QByteArray text = s.method + ' ' + s.target + '\n' + s.lines.join('\n') + "\n\n" + s.body.left(300);
    return qstrdup(text.constData());
}

} // namespace

namespace QTest {
template <> char* toString(const Seen& s)
{
    return describe(s);
}
} // namespace QTest

class TestRequestFiles : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    static QStringList listed(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    static QListWidget* fileList(Workbench& wb) { return wb.find<QListWidget>("httpFileList"); }

    // Ctrl+O, and the path typed into the file dialog.
    static void openWithKeys(Workbench& wb, const QString& path)
    {
        testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible())
                dialog->reject();
        });
        pressInWindow(wb, Qt::Key_O, Qt::ControlModifier);
    }

    // A key pressed in the URL field; after a dialog closed, the window
    // takes the keys again once it is active.
    static void pressInWindow(Workbench& wb, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        wb.url->setFocus();
        QTest::keyClick(wb.url, key, modifiers);
    }

    // Shows the window and opens `path` with Ctrl+O: true once `count`
    // requests are listed.
    static bool openedIn(Workbench& wb, const QString& path, int count)
    {
        wb.widget.show();
        if (!QTest::qWaitForWindowExposed(&wb.widget))
            return false;
        openWithKeys(wb, path);
        return testsupport::waitUntil([&] { return fileList(wb)->count() == count; }, 10000);
    }

    // Clicks the file's request at `row` and sends it; what the server got.
    bool sendListed(Workbench& wb, int row, LocalServer::Request* got = nullptr)
    {
        QListWidget* list = fileList(wb);
        if (row >= list->count())
            return false;
        const qsizetype before = m_server.requests.size();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        if (!wb.sendAndWait() || m_server.requests.size() != before + 1)
            return false;
        if (got)
            *got = m_server.requests.constLast();
        return true;
    }

    QByteArray base() const { return m_server.url(QString()).toUtf8(); }

private slots:
    void initTestCase()
    {
        m_server.route("/", [](const LocalServer::Request&) {
            LocalServer::Response ok;
            ok.body = "recorded";
            return ok;
        });
        QVERIFY(m_server.isListening());
    }

    void aFileIsListedLoadedAndSentWithItsVariables()
    {
        QTemporaryDir folder;
        const QByteArray bytes("\x00\x01\xff binary\r\n", 12);
        QVERIFY(!writeFile(folder, QStringLiteral("body.bin"), bytes).isEmpty());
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
        QCOMPARE(listed(fileList(wb)), (QStringList{QStringLiteral("List items"), QStringLiteral("create"),
                                                    QStringLiteral("PUT {{base}}/upload")}));
        QCOMPARE(wb.find<QLabel>("httpFileName")->text(), QStringLiteral("requests.http"));
        QCOMPARE(wb.status->text(), QStringLiteral("已打开 requests.http（3 个请求）"));

        // The first: the query as parameter rows, placeholders as written.
        LocalServer::Request got;
        QVERIFY(sendListed(wb, 0, &got));
        QCOMPARE(wb.method->currentText(), QStringLiteral("GET"));
        QCOMPARE(wb.url->text(), QStringLiteral("{{base}}/items"));
        QCOMPARE(wb.params->item(0, 0)->text(), QStringLiteral("page"));
        QCOMPARE(wb.params->item(1, 1)->text(), QStringLiteral("10"));
        QCOMPARE(wb.headers->toPlainText(),
                 QStringLiteral("Accept: application/json\nAuthorization: {{auth}}"));
        QCOMPARE(got.target, QByteArray("/items?page=2&size=10"));
        QCOMPARE(got.headers.value("authorization"), QByteArray("Bearer abc"));
        // The history keeps the request as it went (it kept the
        // placeholders, which nothing fills once the file is closed).
        QVERIFY2(wb.history->item(0)->text().endsWith(QStringLiteral("] GET ") + QString::fromUtf8(base()) + QStringLiteral("/items")),
                 qPrintable(wb.history->item(0)->text()));
        QVERIFY(!wb.find<QLabel>("unsentHeadersLabel")->isVisible());

        // The second: a body with the built-in {{host}}, a header in UTF-8.
        QVERIFY(sendListed(wb, 1, &got));
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.body, QByteArray("{\"name\": \"中文\", \"host\": \"127.0.0.1\"}"));
        QCOMPARE(got.headers.value("x-name"), QByteArray("名前"));

        // The third: the bytes of the file beside the .http file.
        QVERIFY(sendListed(wb, 2, &got));
        QCOMPARE(got.method, QByteArray("PUT"));
        QCOMPARE(got.body, bytes);
    }

    // An entry of a .http file's request replays as the file wrote it while
    // the file is open, and as it went once it is closed: it still goes
    // (it was refused: "只支持 http 和 https，这个 URL 是 http:").
    void anEntryOfAFileReplaysWithOrWithoutIt()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("api.http"),
                                       "@base = " + base() + "\n@t = abc\nGET {{base}}/x?q={{t}}\nX-T: {{t}}\n");
        Workbench wb;
        QVERIFY(openedIn(wb, path, 1));
        QVERIFY(sendListed(wb, 0));
        QListWidget* history = wb.history;
        const auto replay = [history] {
            QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
                              history->visualItemRect(history->item(0)).center());
        };
        wb.fill(QStringLiteral("GET"), QStringLiteral("http://elsewhere/"));
        replay();
        QCOMPARE(wb.url->text(), QStringLiteral("{{base}}/x"));
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-T: {{t}}"));
        QTest::mouseClick(wb.find<QPushButton>("closeHttpFileButton"), Qt::LeftButton);
        replay();
        QCOMPARE(wb.url->text(), QString::fromUtf8(base()) + QStringLiteral("/x"));
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-T: abc"));
        QVERIFY(wb.sendAndWait());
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
        QVERIFY(!wb.isBusy());
        QCOMPARE(wb.status->text(), QStringLiteral("没有发送：变量 a 引用了自己"));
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
        QTest::newRow("not UTF-8") << QByteArray("GET http://h/\nX-A: \xff\xfe\n")
                                   << QStringLiteral("无法打开 bad.http：不是 UTF-8 文本");
    }

    void badFilesAreNamedByLineAndChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir folder;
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
        QFile::remove(path);
        QVERIFY(
            !writeFile(folder, QStringLiteral("live.http"), "GET http://h/a\n\n### Two\nPOST http://h/b\n")
                 .isEmpty());
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 2, 10000);
        QCOMPARE(fileList(wb)->item(1)->text(), QStringLiteral("Two"));
        QCOMPARE(wb.status->text(), QStringLiteral("已重新读取 live.http（2 个请求）"));
        // Changed again in place.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n### Three\nDELETE http://h/c\n");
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
        QVERIFY(drop(folder.filePath(QStringLiteral("gone.http"))));
        QCOMPARE(wb.status->text(), QStringLiteral("无法打开 gone.http：文件不能读取"));
        QCOMPARE(listed(fileList(wb)), QStringList{QStringLiteral("One")});
    }

    // A body the file would read as something else (another request, a
    // file, a handler; or change: CR LF, a last line end) is saved into a
    // file beside it and named with "< ./…": opened again it sends the same
    // bytes, and httpyac, running the saved file, sends them too and
    // nothing else (it sent GET /evil).
    void aBodyThatWouldReadAsMoreIsSavedBeside_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("a request inside") << QStringLiteral("{\"a\": 1}\n### not a separator\n# @name hijack\n"
                                                            "GET http://127.0.0.1:1/evil\n");
        QTest::newRow("a file inside") << QStringLiteral("< /etc/passwd");
        QTest::newRow("a handler inside") << QStringLiteral("{}\n> {% client.global.set(\"t\", 1) %}");
        QTest::newRow("CR LF") << QStringLiteral("--X\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nv\r\n--X--\r\n");
    }

    void aBodyThatWouldReadAsMoreIsSavedBeside()
    {
        QFETCH(QString, body);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.http"));
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/body")),
                QStringLiteral("Content-Type: application/json"));
        // Put in as a paste puts it, CR LF and all.
        wb.requestTabs->setCurrentIndex(2);
        QGuiApplication::clipboard()->setText(body);
        wb.body->setFocus();
        QTest::keyClick(wb.body, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(wb.sendAndWait());
        const QByteArray sent = m_server.requests.constLast().body;
        QVERIFY(!sent.isEmpty());
        testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
            testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 1, 10000);
        const QString beside = folder.filePath(QStringLiteral("kept-body-1.json"));
        QCOMPARE(wb.status->text(), QStringLiteral("已保存到 %1，请求体存为 %2").arg(path, beside));
        QFile file(beside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), sent);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY2(saved.readAll().contains("\n< ./kept-body-1.json\n"), qPrintable(path));

        Workbench again;
        QVERIFY(openedIn(again, path, 1));
        LocalServer::Request got;
        QVERIFY(sendListed(again, 0, &got));
        QCOMPARE(got.body, sent);

        BRONTEL_NEED_NPM(npm);
        const qsizetype before = m_server.requests.size();
        QVERIFY(runHttpyac(npm, folder.path(), path));
        QCOMPARE(m_server.requests.size(), before + 1);
        QCOMPARE(m_server.requests.constLast().target, QByteArray("/body"));
        QCOMPARE(m_server.requests.constLast().body, sent);
    }

    // A request appended to the open file on a full disk: the file stays as
    // it was, to the byte, and the status says why in red.
    void aFullDiskLeavesTheFileAsItWas()
    {
        testsupport::SmallDisk disk(256 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root (CI runs as root)");
        const QByteArray before = "### One\nGET " + base() + "/one\n";
        QVERIFY(disk.write(QStringLiteral("kept.http"), before));
        const QString path = disk.filePath(QStringLiteral("kept.http"));
        Workbench wb;
        QVERIFY(openedIn(wb, path, 1));
        disk.fill();
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/two")), QStringLiteral("X-A: b"),
                QStringLiteral("x").repeated(20000));
        testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
        pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        BRONTEL_WAIT_UNTIL(wb.status->text().startsWith(QStringLiteral("无法写入")), 10000);
        QCOMPARE(wb.status->text(), QStringLiteral("无法写入 %1：磁盘空间不足").arg(path));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#EF4444")));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QCOMPARE(listed(fileList(wb)), QStringList{QStringLiteral("One")});
    }

    // Ctrl+Shift+S: a new file named in the dialog, then appended to the
    // open one; what the saved requests send is what the editors sent.
    void theEditorsAreSavedIntoAFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saved.http"));
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/saved")),
                QStringLiteral("Content-Type: application/json\nX-Note: note"),
                QStringLiteral("{\"a\": [1, 2]}\n\n{\"second\": \"paragraph\"}"));
        wb.setCell(0, 0, QStringLiteral("q"));
        wb.setCell(0, 1, QStringLiteral("a b&c"));
        QVERIFY(wb.sendAndWait());
        const Seen first = seen(m_server.requests.constLast());

        QString titleProposed;
        testsupport::onNextModal<QFileDialog>([path, &titleProposed](QFileDialog* dialog) {
            testsupport::onNextModal<QInputDialog>([&titleProposed](QInputDialog* box) {
                titleProposed = box->textValue();
                box->setTextValue(QStringLiteral("Create one"));
                box->accept();
            });
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible())
                dialog->reject();
        });
        pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 1, 10000);
        QCOMPARE(titleProposed, QStringLiteral("POST ") + m_server.url(QStringLiteral("/saved")));
        QCOMPARE(wb.status->text(), QStringLiteral("已保存到 ") + path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray once = saved.readAll();
        saved.close();
        const QByteArray head =
            "### Create one\nPOST " + m_server.url(QStringLiteral("/saved?q=a%20b%26c")).toUtf8();
        QVERIFY2(once.startsWith(head), once.constData());

        // Appended to the open file, asking only for the title.
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/second")),
                QStringLiteral("Accept: text/plain"));
        QVERIFY(wb.sendAndWait());
        const Seen second = seen(m_server.requests.constLast());
        bool fileDialog = false;
        {
            const auto watch = testsupport::watchModal<QFileDialog>([&fileDialog](QFileDialog* dialog) {
                fileDialog = true;
                dialog->reject();
            });
            testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
            pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 2, 10000);
        }
        QVERIFY(!fileDialog);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith(once));
        QCOMPARE(fileList(wb)->item(1)->text(),
                 QStringLiteral("GET ") + m_server.url(QStringLiteral("/second")));

        // Loaded back from the file, each sends what it sent before.
        QVERIFY(sendListed(wb, 0));
        QCOMPARE(seen(m_server.requests.constLast()), first);
        QVERIFY(sendListed(wb, 1));
        QCOMPARE(seen(m_server.requests.constLast()), second);
    }

    // The same files through httpyac and through the workbench: the server
    // gets the same requests.
    void httpyacSendsWhatTheWorkbenchSends_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("requests");
        QTest::newRow("variables and titles")
            << QByteArray(
                   "@host = 127.0.0.1:PORT\n@path = items\n@auth = Bearer t0k\n\n"
                   "### List\nGET http://{{host}}/{{path}}?page=2&size=10\n"
                   "Accept: application/json\nAuthorization: {{auth}}\n\n"
                   "###\n# @name create\nPOST http://{{host}}/{{path}}\nContent-Type: application/json\n\n"
                   "{\"name\": \"x\", \"n\": 1}\n")
            << 2;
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
        BRONTEL_NEED_NPM(npm);
        QTemporaryDir folder;
        QVERIFY(!writeFile(folder, QStringLiteral("body.json"), "{\"from\": \"a file\", \"中\": true}")
                     .isEmpty());
        const QString path = writeFile(folder, QStringLiteral("cases.http"),
                                       file.replace("PORT", QByteArray::number(m_server.serverPort())));

        const qsizetype before = m_server.requests.size();
        QVERIFY(runHttpyac(npm, folder.path(), path));
        QCOMPARE(m_server.requests.size(), before + requests);
        QList<Seen> theirs;
        for (qsizetype i = before; i < m_server.requests.size(); ++i)
            theirs << seen(m_server.requests.at(i));

        Workbench wb;
        QVERIFY(openedIn(wb, path, requests));
        for (int i = 0; i < requests; ++i) {
            QVERIFY(sendListed(wb, i));
            QCOMPARE(seen(m_server.requests.constLast()), theirs.at(i));
        }
    }

    // What the workbench saves, httpyac reads and sends the same.
    void httpyacRunsASavedFile()
    {
        BRONTEL_NEED_NPM(npm);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saved.http"));
        QVERIFY(!writeFile(folder, QStringLiteral("payload.bin"), "payload \x01\x02 bytes").isEmpty());
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QList<Seen> ours;
        const auto sendAndSave = [&](bool first) {
            if (!wb.sendAndWait())
                return false;
            ours << seen(m_server.requests.constLast());
            if (first) {
                testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
                    testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
                    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                    QMetaObject::invokeMethod(dialog, "accept");
                });
            } else {
                testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
            }
            const int count = fileList(wb)->count();
            pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            return testsupport::waitUntil([&] { return fileList(wb)->count() == count + 1; }, 10000);
        };
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/json")),
                QStringLiteral("Content-Type: application/json\nX-Lang: zh"),
                QStringLiteral("{\"k\": \"中文\"}"));
        wb.setCell(0, 0, QStringLiteral("a"));
        wb.setCell(0, 1, QStringLiteral("1"));
        QVERIFY(sendAndSave(true));
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/plain")), QStringLiteral("Accept: */*"));
        QVERIFY(sendAndSave(false));
        wb.fill(QStringLiteral("PUT"), m_server.url(QStringLiteral("/file")));
        testsupport::onNextModal<QFileDialog>([&folder](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(folder.filePath(QStringLiteral("payload.bin")));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(wb.find<QPushButton>("loadBodyFileButton"), Qt::LeftButton);
        BRONTEL_WAIT_UNTIL(!wb.body->isEnabled() || wb.body->isReadOnly(), 10000);
        QVERIFY(sendAndSave(false));

        const qsizetype before = m_server.requests.size();
        QVERIFY(runHttpyac(npm, folder.path(), path));
        QCOMPARE(m_server.requests.size(), before + ours.size());
        for (qsizetype i = 0; i < ours.size(); ++i)
            QCOMPARE(seen(m_server.requests.at(before + i)), ours.at(i));
    }

private:
    // httpyac sends every request of the file, from its folder; waits in the
    // event loop, where the recording server answers.
    bool runHttpyac(const QString& npm, const QString& folder, const QString& file)
    {
        QProcess httpyac;
        httpyac.setWorkingDirectory(folder);
        httpyac.setProcessEnvironment(testsupport::environmentWithoutProxies());
        httpyac.start(npm + QStringLiteral("/node_modules/.bin/httpyac"),
                      {QStringLiteral("send"), file, QStringLiteral("--all"), QStringLiteral("-o"),
                       QStringLiteral("none")});
        const bool ended =
            testsupport::waitUntil([&] { return httpyac.state() == QProcess::NotRunning; }, 60000);
        if (!ended || httpyac.exitCode() != 0)
            qWarning() << "httpyac:" << httpyac.readAllStandardOutput() << httpyac.readAllStandardError();
        return ended && httpyac.exitCode() == 0;
    }
};

QTEST_MAIN(TestRequestFiles)
#include "tst_request_files.moc"
