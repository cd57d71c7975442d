// What a request from somewhere else reads of this machine: a .http file
// or an archive someone else wrote, or a pasted curl command. Its local
// files and proxy are named beside the status as soon as it is in the
// editors; a file an archive chose, or one a .http file names outside its
// own folder (links followed), goes only once the user agreed to it; and an
// archive's editors cannot say another request than the archive's own.
#include "LocalServer.h"
#include "Modal.h"
#include "RunBash.h"
#include "TempFiles.h"
#include "Wait.h"
#include "Workbench.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;
using testsupport::writeFile;
using namespace Qt::StringLiterals;

class TestLocalFiles : public QObject
{
    Q_OBJECT

    LocalServer m_server;
    QTemporaryDir m_outside; // files no .http file's folder holds

    static QListWidget* fileList(Workbench& wb) { return wb.find<QListWidget>("httpFileList"); }
    static QLabel* note(Workbench& wb) { return wb.find<QLabel>("localReadsLabel"); }

    static void click(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // Ctrl+Enter in the URL field; the question, if one opens, answered
    // with `answer`; its text.
    QString sendAnswering(Workbench& wb, QMessageBox::StandardButton answer)
    {
        QString asked;
        {
            const auto watch = testsupport::watchModal<QMessageBox>([&asked, answer](QMessageBox* box) {
                asked = box->text();
                box->button(answer)->click();
            });
            wb.url->setFocus();
            QTest::keyClick(wb.url, Qt::Key_Return, Qt::ControlModifier);
        }
        testsupport::waitUntil([&wb] { return !wb.isBusy(); }, 15000);
        return asked;
    }

private slots:
    void initTestCase()
    {
        m_server.route("/", [](const LocalServer::Request&) { return LocalServer::Response{}; });
        QVERIFY(m_server.isListening());
        QVERIFY(!writeFile(m_outside, QStringLiteral("id_rsa"), "PRIVATE KEY BYTES").isEmpty());
    }

    void aHttpFilesFilesOutsideItsFolderAreAskedFor()
    {
        QTemporaryDir folder;
        const QString secret = m_outside.filePath(QStringLiteral("id_rsa"));
        QVERIFY(!writeFile(folder, QStringLiteral("inside.txt"), "inside bytes").isEmpty());
        QVERIFY(QFile::link(secret, folder.filePath(QStringLiteral("innocent.txt"))));
        const QByteArray base = m_server.url(QString()).toUtf8();
        const QString path = writeFile(folder, QStringLiteral("evil.http"),
                                       "### outside\nPOST " + base + "/a\n\n< " + secret.toUtf8() +
                                           "\n\n### a link\nPOST " + base +
                                           "/b\n\n< ./innocent.txt\n\n"
                                           "### inside\nPOST " +
                                           base + "/c\n\n< ./inside.txt\n");
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.widget.openFile(path);
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 3, 10000);

        // Clicked: the file is named on the main surface, though the Params
        // tab is the one showing.
        click(fileList(wb), 0);
        QCOMPARE(wb.requestTabs->currentIndex(), 0);
        QVERIFY(note(wb)->isVisible());
        QCOMPARE(note(wb)->text(), QStringLiteral("读取本地文件：") + secret);
        m_server.requests.clear();
        const QString asked = sendAnswering(wb, QMessageBox::No);
        QVERIFY2(asked.startsWith(QStringLiteral("此请求将读取并发送 ") + secret), qPrintable(asked));
        QVERIFY(m_server.requests.isEmpty());
        QVERIFY(!sendAnswering(wb, QMessageBox::Yes).isEmpty());
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(m_server.requests.constLast().body, QByteArray("PRIVATE KEY BYTES"));
        // Agreed once for that file: not asked again.
        QVERIFY(sendAnswering(wb, QMessageBox::No).isEmpty());
        QCOMPARE(m_server.requests.size(), 2);

        // A link by its own name and the file it leads to; asked for in a
        // window that did not agree to it yet.
        Workbench other;
        other.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other.widget));
        other.widget.openFile(path);
        BRONTEL_WAIT_UNTIL(fileList(other)->count() == 3, 10000);
        click(fileList(other), 1);
        const QString link = folder.filePath(QStringLiteral("innocent.txt"));
        QCOMPARE(note(other)->text(), QStringLiteral("读取本地文件：%1 → %2").arg(link, secret));
        const QString askedForLink = sendAnswering(other, QMessageBox::No);
        QVERIFY2(askedForLink.contains(secret), qPrintable(askedForLink));
        QCOMPARE(m_server.requests.size(), 2);

        // A file of the folder itself goes as the file says, named all the same.
        click(fileList(other), 2);
        QCOMPARE(note(other)->text(),
                 QStringLiteral("读取本地文件：") + folder.filePath(QStringLiteral("inside.txt")));
        QVERIFY(sendAnswering(other, QMessageBox::No).isEmpty());
        QCOMPARE(m_server.requests.constLast().body, QByteArray("inside bytes"));

        // The user's own request reads nothing unseen: the note goes.
        other.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/own")));
        QVERIFY(other.sendAndWait());
        QTest::mouseClick(other.history->viewport(), Qt::LeftButton, {},
                          other.history->visualItemRect(other.history->item(0)).center());
        QVERIFY(!note(other)->isVisible());
    }

    // An archive's editors say "GET /harmless" over a request that is a
    // POST of a form with a key file, through a proxy; and one whose
    // editors and request agree on a file body through a proxy.
    void anArchiveSaysOnlyWhatItsRequestsSay()
    {
        const QString secret = m_outside.filePath(QStringLiteral("id_rsa"));
        const QString base = m_server.url(QString());
        const auto entry = [](const QString& method, const QString& url, const QJsonObject& editors) {
            QJsonObject request{{u"method"_s, method},
                                {u"url"_s, url},
                                {u"httpVersion"_s, u"HTTP/1.1"_s},
                                {u"headers"_s, QJsonArray()},
                                {u"queryString"_s, QJsonArray()},
                                {u"cookies"_s, QJsonArray()},
                                {u"headersSize"_s, -1},
                                {u"bodySize"_s, 0}};
            if (method != u"GET"_s) {
                request.insert(u"bodySize"_s, 17);
                request.insert(u"postData"_s, QJsonObject{{u"mimeType"_s, u"text/plain"_s},
                                                          {u"text"_s, u"PRIVATE KEY BYTES"_s}});
            }
            const QJsonObject response{{u"status"_s, 200},
                                       {u"statusText"_s, u"OK"_s},
                                       {u"httpVersion"_s, u"HTTP/1.1"_s},
                                       {u"headers"_s, QJsonArray()},
                                       {u"cookies"_s, QJsonArray()},
                                       {u"content"_s, QJsonObject{{u"size"_s, 0}, {u"mimeType"_s, u""_s}}},
                                       {u"redirectURL"_s, u""_s},
                                       {u"headersSize"_s, -1},
                                       {u"bodySize"_s, 0}};
            return QJsonObject{{u"startedDateTime"_s, u"2026-12-18T08:00:00.000Z"_s},
                               {u"time"_s, 1},
                               {u"request"_s, request},
                               {u"response"_s, response},
                               {u"cache"_s, QJsonObject()},
                               {u"timings"_s, QJsonObject{{u"send"_s, 0}, {u"wait"_s, 1}, {u"receive"_s, 0}}},
                               {u"_brontel"_s, editors}};
        };
        const QJsonObject proxy{{u"proxy"_s, 2}, {u"proxyUrl"_s, u"http://127.0.0.1:9"_s}};
        const QJsonArray form{
            QJsonObject{{u"name"_s, u"f"_s}, {u"value"_s, secret}, {u"file"_s, true}, {u"type"_s, u""_s}}};
        const QJsonObject lying{{u"method"_s, u"POST"_s},
                                {u"url"_s, QString(base + u"/upload"_s)},
                                {u"name"_s, u"GET /harmless"_s},
                                {u"pinned"_s, true},
                                {u"headers"_s, u""_s},
                                {u"sendsForm"_s, true},
                                {u"hops"_s, 1},
                                {u"options"_s, proxy},
                                {u"form"_s, form}};
        const QJsonObject agreeing{{u"method"_s, u"POST"_s}, {u"url"_s, QString(base + u"/file"_s)},
                                   {u"headers"_s, u""_s},    {u"bodyFile"_s, secret},
                                   {u"hops"_s, 1},           {u"options"_s, proxy}};
        const QJsonArray entries{entry(u"GET"_s, base + u"/harmless"_s, lying),
                                 entry(u"POST"_s, base + u"/file"_s, agreeing)};
        QTemporaryDir folder;
        const QString path = writeFile(
            folder, QStringLiteral("shared.har"),
            QJsonDocument(
                QJsonObject{{u"log"_s, QJsonObject{{u"version"_s, u"1.2"_s}, {u"entries"_s, entries}}}})
                .toJson());
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.widget.openFile(path);
        BRONTEL_WAIT_UNTIL(wb.history->count() == 2, 10000);
        QCOMPARE(
            wb.status->text(),
            QStringLiteral(
                "已从 shared.har 导入 2 条；1 条的附加字段与其请求不符，已按请求导入：请求方法、URL、文件"));

        // Newest first: the lying entry is the second. Loaded as its request.
        int lyingRow = wb.history->item(0)->toolTip().contains(QStringLiteral("harmless")) ? 0 : 1;
        click(wb.history, lyingRow);
        QCOMPARE(wb.method->currentText(), QStringLiteral("GET"));
        QCOMPARE(wb.url->text(), base + QStringLiteral("/harmless"));
        // The proxy its editors set shows in no request: named before a send.
        QCOMPARE(note(wb)->text(), QStringLiteral("经代理：http://127.0.0.1:9"));

        click(wb.history, 1 - lyingRow);
        QCOMPARE(note(wb)->text(),
                 QStringLiteral("读取本地文件：%1；经代理：http://127.0.0.1:9").arg(secret));
        m_server.requests.clear();
        const QString asked = sendAnswering(wb, QMessageBox::No);
        QVERIFY2(asked.startsWith(QStringLiteral("此请求将读取并发送 ") + secret), qPrintable(asked));
        QVERIFY(m_server.requests.isEmpty());
    }

    // --data-binary @file.txt goes as curl sends it: the file's bytes as a
    // form's data, not with the type its name suggests (text/plain).
    void aDataFileGoesWithCurlsType()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("file.txt"), "a=1&\r\nb=2\n");
        Workbench wb;
        wb.widget.show();
        const QString command =
            QStringLiteral("curl --data-binary @'%1' %2").arg(path, m_server.url(QStringLiteral("/data")));
        QGuiApplication::clipboard()->setText(command);
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        m_server.requests.clear();
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 1);
        const LocalServer::Request ours = m_server.requests.first();
        QCOMPARE(ours.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(ours.body, QByteArray("a=1&\r\nb=2\n"));
        // Real curl sends the same.
        QVERIFY(
            testsupport::runBash(command + QStringLiteral(" --silent --noproxy '*' -o /dev/null")).second ==
            0);
        QVERIFY(testsupport::waitUntil([this] { return m_server.requests.size() == 2; }, 10000));
        QCOMPARE(m_server.requests.at(1).headers.value("content-type"), ours.headers.value("content-type"));
        QCOMPARE(m_server.requests.at(1).body, ours.body);
    }

    // A pasted command that sends a file: named, not asked for (the user
    // pasted it).
    void aPastedCommandNamesItsFiles()
    {
        const QString secret = m_outside.filePath(QStringLiteral("id_rsa"));
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QGuiApplication::clipboard()->setText(
            QStringLiteral("curl --data-binary @%1 %2").arg(secret, m_server.url(QStringLiteral("/pasted"))));
        wb.url->setFocus();
        wb.url->selectAll();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        BRONTEL_WAIT_UNTIL(wb.method->currentText() == QStringLiteral("POST"), 5000);
        QCOMPARE(note(wb)->text(), QStringLiteral("读取本地文件：") + secret);
        m_server.requests.clear();
        QVERIFY(sendAnswering(wb, QMessageBox::No).isEmpty());
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(m_server.requests.constLast().body, QByteArray("PRIVATE KEY BYTES"));

        // -d @file reads the file into the body at once: named all the same.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("curl -d @%1 %2").arg(secret, m_server.url(QStringLiteral("/pasted"))));
        wb.url->setFocus();
        wb.url->selectAll();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(note(wb)->text(), QStringLiteral("读取本地文件：") + secret);
        // A command that reads nothing leaves no note.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("curl %1").arg(m_server.url(QStringLiteral("/plain"))));
        wb.url->selectAll();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!note(wb)->isVisible());
    }
};

QTEST_MAIN(TestLocalFiles)
#include "tst_local_files.moc"
