// The history exported as HAR from its menu (one entry, or all), checked by
// the HAR schema's validator (har-validator, from npm), and imported into
// another window from the same menu: the same history, whose entries send
// what they sent. An archive that is none is named and changes nothing.
#include "LocalServer.h"
#include "Modal.h"
#include "NodeTools.h"
#include "TempFiles.h"
#include "Wait.h"
#include "Workbench.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

class TestHarWindow : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    // Right-clicks the history at `row` (or beside the entries for -1),
    // chooses `action` and, when `path` is given, types it into the file
    // dialog that opens.
    static void chooseInMenu(Workbench& wb, int row, const QString& action, const QString& path,
                             const std::function<void(QFileDialog*)>& inDialog = {})
    {
        testsupport::onNextModal<QMenu>([action, path, inDialog](QMenu* menu) {
            if (!path.isEmpty()) {
                testsupport::onNextModal<QFileDialog>([path, inDialog](QFileDialog* dialog) {
                    if (inDialog)
                        inDialog(dialog);
                    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                    QMetaObject::invokeMethod(dialog, "accept");
                    if (dialog->isVisible())
                        dialog->reject();
                });
            }
            for (QAction* item : menu->actions()) {
                if (item->text() == action) {
                    menu->setActiveAction(item);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        QWidget* viewport = wb.history->viewport();
        const QPoint at = row >= 0 ? wb.history->visualItemRect(wb.history->item(row)).center()
                                   : QPoint(10, viewport->height() - 10);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }

    // One string per entry, top to bottom, joining text, tooltip and colour, so comparing two
    // lists also compares their order.
    static QStringList shown(const Workbench& wb)
    {
        QStringList items;
        for (int i = 0; i < wb.history->count(); ++i) {
            const QListWidgetItem* item = wb.history->item(i);
            items << item->text() + u'|' + item->toolTip() + u'|' + item->foreground().color().name();
        }
        return items;
    }

    static bool valid(const QString& npm, const QString& har, QString* said)
    {
        QProcess node;
        node.start(QStringLiteral("node"),
                   {QStringLiteral(BRONTEL_TEST_SUPPORT_DIR "/validate_har.js"), npm, har});
        // False on a timeout and also when node cannot be started; in both cases `said` keeps what
        // it held before.
        if (!node.waitForFinished(60000))
            return false;
        *said = QString::fromUtf8(node.readAllStandardOutput() + node.readAllStandardError());
        return node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        m_server.routeChain("/hop", 2);
        m_server.route("/picture", [](const LocalServer::Request&) {
            LocalServer::Response picture;
            picture.headers = {{"Content-Type", "image/png"}};
            // The length is explicit because the bytes contain NULs: from the pointer alone
            // QByteArray would stop after 8 of the 16.
            picture.body = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
            return picture;
        });
        m_server.route("/missing", [](const LocalServer::Request&) {
            LocalServer::Response missing;
            missing.status = 404;
            missing.reason = "Not Found";
            missing.body = "没有";
            return missing;
        });
        QVERIFY(m_server.isListening());
    }

    void theHistoryGoesOutAndComesBack()
    {
        QTemporaryDir folder;
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/hop/0")),
                QStringLiteral("X-Trace: 中文"));
        QVERIFY(wb.sendAndWait());
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/picture")),
                QStringLiteral("Content-Type: application/json"), QStringLiteral("{\"a\": 1}"));
        QVERIFY(wb.sendAndWait());
        wb.fill(QStringLiteral("DELETE"), m_server.url(QStringLiteral("/missing")));
        wb.setCell(0, 0, QStringLiteral("why"));
        wb.setCell(0, 1, QStringLiteral("a&b"));
        QVERIFY(wb.sendAndWait());
        const QList<QByteArray> targets = {m_server.requests.at(m_server.requests.size() - 5).target,
                                           m_server.requests.at(m_server.requests.size() - 2).target,
                                           m_server.requests.constLast().target};
        const QStringList before = shown(wb);

        const QString all = folder.filePath(QStringLiteral("all.har"));
        chooseInMenu(wb, -1, QStringLiteral("全部导出为 HAR…"), all);
        BRONTEL_WAIT_UNTIL(QFile::exists(all), 10000);
        QCOMPARE(wb.status->text(), QStringLiteral("已导出 3 条到 ") + all);
        QFile file(all);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray entries = QJsonDocument::fromJson(file.readAll())
                                       .object()[QStringLiteral("log")][QStringLiteral("entries")]
                                       .toArray();
        // The redirect's three hops, the picture, the 404.
        QCOMPARE(entries.size(), 5);
        QCOMPARE(entries.at(0)[QStringLiteral("response")][QStringLiteral("status")].toInt(), 302);
        QCOMPARE(
            entries.at(3)[QStringLiteral("response")][QStringLiteral("content")][QStringLiteral("encoding")]
                .toString(),
            QStringLiteral("base64"));
        QCOMPARE(entries.at(4)[QStringLiteral("response")][QStringLiteral("content")][QStringLiteral("text")]
                     .toString(),
                 QStringLiteral("没有"));

        const QString one = folder.filePath(QStringLiteral("one.har"));
        chooseInMenu(wb, 1, QStringLiteral("导出为 HAR…"), one);
        BRONTEL_WAIT_UNTIL(QFile::exists(one), 10000);

        // The schema's own validator takes both (without it the rest is
        // checked, and the function says at its end that this part was not).
        const bool unchecked = testsupport::npmFolder().isEmpty();
        {
            const QString npm = testsupport::npmFolder();
            if (!npm.isEmpty()) {
                QString said;
                QVERIFY2(valid(npm, all, &said), qPrintable(said));
                QVERIFY2(valid(npm, one, &said), qPrintable(said));
            }
        }

        // Imported into another window: the same history.
        Workbench other;
        other.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other.widget));
        chooseInMenu(other, -1, QStringLiteral("导入 HAR…"), all);
        BRONTEL_WAIT_UNTIL(other.history->count() == 3, 10000);
        QCOMPARE(shown(other), before);
        QCOMPARE(other.status->text(), QStringLiteral("已从 all.har 导入 3 条"));

        // Each entry sends what it sent (each send puts a new entry on top).
        for (int row = 0; row < 3; ++row) {
            QListWidget* list = other.history;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(2 * row)).center());
            QVERIFY(other.sendAndWait());
            QCOMPARE(m_server.requests.constLast().target,
                     targets.at(2 - row).startsWith("/hop") ? QByteArray("/hop/2") : targets.at(2 - row));
        }
        QCOMPARE(m_server.requests.constLast().headers.value("x-trace"), QByteArray("中文"));
        if (unchecked)
            QSKIP("har-validator is not installed (scripts/test installs it with Node.js): the archives were "
                  "not "
                  "checked against the HAR schema");
    }

    // An entry of a method the selector does not list (WebDAV's PROPFIND)
    // goes as that method, and the copied command says so (it went as GET).
    void anArchivesOwnMethodGoesAsItIs()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dav.har"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(
                       "{\"log\": {\"version\": \"1.2\", \"entries\": [{\"startedDateTime\": "
                       "\"2026-12-18T08:00:00.000Z\", \"time\": 1, \"request\": {\"method\": \"PROPFIND\", "
                       "\"url\": \"%1\", \"headers\": [{\"name\": \"Depth\", \"value\": \"1\"}]}, "
                       "\"response\": {\"status\": 207, \"headers\": []}}]}}")
                       .arg(m_server.url(QStringLiteral("/hop/0")))
                       .toUtf8());
        file.close();
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        chooseInMenu(wb, -1, QStringLiteral("导入 HAR…"), path);
        BRONTEL_WAIT_UNTIL(wb.history->count() == 1, 10000);
        QTest::mouseClick(wb.history->viewport(), Qt::LeftButton, {},
                          wb.history->visualItemRect(wb.history->item(0)).center());
        QCOMPARE(wb.method->currentText(), QStringLiteral("PROPFIND"));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.constLast().method, QByteArray("PROPFIND"));
        QCOMPARE(m_server.requests.constLast().headers.value("depth"), QByteArray("1"));
        wb.curl->click();
        QVERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("-X PROPFIND")),
                 qPrintable(QGuiApplication::clipboard()->text()));
    }

    // An archive of the history imported into the same window adds nothing
    // twice (pinned entries came back as second copies).
    void anArchiveImportedAgainAddsNothingTwice()
    {
        QTemporaryDir folder;
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/hop/0")));
        QVERIFY(wb.sendAndWait());
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/missing")));
        QVERIFY(wb.sendAndWait());
        chooseInMenu(wb, 1, QStringLiteral("固定"), QString());
        BRONTEL_WAIT_UNTIL(wb.history->item(0)->text().contains(QStringLiteral("/hop/0")), 5000);
        const QString all = folder.filePath(QStringLiteral("all.har"));
        chooseInMenu(wb, -1, QStringLiteral("全部导出为 HAR…"), all);
        BRONTEL_WAIT_UNTIL(QFile::exists(all), 10000);
        const QStringList before = shown(wb);
        chooseInMenu(wb, -1, QStringLiteral("导入 HAR…"), all);
        BRONTEL_WAIT_UNTIL(wb.status->text().startsWith(QStringLiteral("已从 all.har")), 10000);
        QCOMPARE(shown(wb), before);
        QCOMPARE(wb.status->text(), QStringLiteral("已从 all.har 导入 0 条；2 条已在历史中"));
    }

    // An export leaves the credentials out unless the box in its dialog is
    // ticked; the archive read back names the lines it has no values for
    // and does not send them.
    void credentialsStayOutUnlessTicked()
    {
        QTemporaryDir folder;
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QString withPassword = m_server.url(QStringLiteral("/hop/0"));
        withPassword.replace(QStringLiteral("http://"), QStringLiteral("http://me:urlsecret@"));
        wb.fill(QStringLiteral("GET"), withPassword, QStringLiteral("Cookie: sid=cookiesecret\nX-Keep: 1"));
        QVERIFY(wb.sendAndWait());
        QVERIFY(m_server.requests.constLast().headers.value("authorization").startsWith("Basic "));

        const auto exported = [&](const QString& name, bool tick) {
            const QString path = folder.filePath(name);
            bool boxSeen = false;
            chooseInMenu(
                wb, -1, QStringLiteral("全部导出为 HAR…"), path, [tick, &boxSeen](QFileDialog* dialog) {
                    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("includeCredentialsCheck"));
                    boxSeen = box && box->isVisible() && !box->isChecked() &&
                              box->text() == QStringLiteral("包含凭据和 Cookie");
                    if (box && tick)
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
                });
            if (!testsupport::waitUntil([&] { return QFile::exists(path); }, 10000) || !boxSeen)
                return QByteArray();
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray left = exported(QStringLiteral("left.har"), false);
        QVERIFY(!left.isEmpty());
        for (const char* secret : {"urlsecret", "cookiesecret", "bWU6dXJsc2VjcmV0"})
            QVERIFY2(!left.contains(secret), secret);
        QVERIFY(left.contains("[left out]"));
        const QByteArray all = exported(QStringLiteral("all.har"), true);
        for (const char* secret : {"urlsecret", "cookiesecret", "bWU6dXJsc2VjcmV0"})
            QVERIFY2(all.contains(secret), secret);

        Workbench other;
        other.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other.widget));
        chooseInMenu(other, -1, QStringLiteral("导入 HAR…"), folder.filePath(QStringLiteral("left.har")));
        BRONTEL_WAIT_UNTIL(other.history->count() == 1, 10000);
        QCOMPARE(other.status->text(),
                 QStringLiteral("已从 left.har 导入 1 条；归档中没有这些请求头的值，未导入：Cookie"));
        QTest::mouseClick(other.history->viewport(), Qt::LeftButton, {},
                          other.history->visualItemRect(other.history->item(0)).center());
        QCOMPARE(other.headers->toPlainText(), QStringLiteral("X-Keep: 1"));
        QVERIFY(other.sendAndWait());
        QVERIFY(!m_server.requests.constLast().headers.contains("cookie"));
    }

    void whatIsNoArchiveIsNamedAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // grown to this size (sparse), when not 0
        QTest::addColumn<QString>("message");
        // The text is 8 bytes long and breaks off where a value is due, which gives the position
        // in the message. The zero is written as qint64 because QTest requires the exact type of
        // the column.
        QTest::newRow("not JSON") << QByteArray("{\"log\": ") << qint64(0)
                                  << QStringLiteral("无法导入 bad.har：不是 JSON（第 8 个字节）");
        QTest::newRow("not HAR") << QByteArray("{\"log\": {\"entries\": [{\"request\": {}}]}}") << qint64(0)
                                 << QStringLiteral(
                                        "无法导入 bad.har：不是 HAR（log.entries[0].startedDateTime）");
        // The same broken JSON as in the first row, now 129 MB long: the size has to be reported,
        // not the syntax.
        QTest::newRow("too large to read whole") << QByteArray("{\"log\": ") << qint64(129) * 1024 * 1024
                                                 << QStringLiteral("无法导入 bad.har：文件超过 128 MB");
    }

    void whatIsNoArchiveIsNamedAndChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString path = testsupport::writeFile(folder, QStringLiteral("bad.har"), bytes);
        if (size > 0)
            QVERIFY(QFile::resize(path, size));
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // One entry is recorded first, so that an import which cleared or added to the history
        // would show in the final count.
        wb.fill(QStringLiteral("GET"), m_server.url(QStringLiteral("/hop/2")));
        QVERIFY(wb.sendAndWait());
        // Opened with Ctrl+O, as a .http file would be.
        testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::keyClick(wb.url, Qt::Key_O, Qt::ControlModifier);
        BRONTEL_WAIT_UNTIL(wb.status->text() == message, 10000);
        QCOMPARE(wb.history->count(), 1);
    }
};

QTEST_MAIN(TestHarWindow)
#include "tst_har_window.moc"
