// Saving a response body: the bytes that arrived, under the name proposed,
// without stalling, and a failure that says why.
#include "LocalServer.h"
#include "Modal.h"
#include "Pictures.h"
#include "SmallDisk.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "core/response/ResponseFormat.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LocalServer;
using testsupport::png;
using testsupport::Workbench;

namespace {

// qCompress puts a four-byte length before the zlib stream, which itself has a two-byte header and
// a four-byte checksum at the end. Cutting six bytes in front and four behind leaves the deflate
// data that a gzip member holds.
QByteArray gzipped(const QByteArray& data)
{
    // zlib stream from qCompress, wrapped as a gzip member.
    const QByteArray deflated = qCompress(data, 9).mid(6).chopped(4); // raw deflate
    // The length is given because the header contains zero bytes, at which a plain C string would
    // end.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += deflated;
    // The gzip trailer needs a CRC-32 of the uncompressed data, worked out here bit by bit without
    // a table.
    const quint32 crc = [&data] {
        quint32 c = 0xffffffff;
        for (const char byte : data) {
            // Without the cast, a byte above 0x7f could be sign-extended where char is signed, and
            // would flip the upper bits of c as well.
            c ^= static_cast<unsigned char>(byte);
            // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
        }
        return ~c;
    }();
    // The checksum comes first, then the uncompressed size, both with the lowest byte first. The
    // 24 bytes of the JSON below give 18 00 00 00.
    for (quint32 v : {crc, quint32(data.size())})
        for (int k = 0; k < 4; ++k)
            out += char((v >> (8 * k)) & 0xff);
    return out;
}

} // namespace

class TestSave : public QObject
{
    Q_OBJECT

    LocalServer m_server;
    // Tests wait for a file to exist, so each needs a target name of its own here. A file left by
    // an earlier test would end the wait at once.
    QTemporaryDir m_dir;

    // Ctrl+S, and the file dialog answered with `path`; returns the name the
    // dialog proposed and its title.
    static QPair<QString, QString> saveAs(Workbench& wb, const QString& path)
    {
        // Filled by the handler while the key press below is still running, which is why it can be
        // captured by reference and returned afterwards. If no dialog opens, both strings stay
        // empty.
        QPair<QString, QString> proposed;
        testsupport::onNextModal<QFileDialog>([&proposed, path](QFileDialog* dialog) {
            proposed = {QFileInfo(dialog->selectedFiles().value(0)).fileName(), dialog->windowTitle()};
            // Typed into the dialog's name field, as a user does.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(path);
            // QFileDialog makes accept() protected, while in QDialog it is public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own accept, as its Save button calls it
        });
        QTest::keyClick(wb.responseBody, Qt::Key_S, Qt::ControlModifier);
        return proposed;
    }

    // The window on screen and active, showing the response of `path`.
    bool showWithResponse(Workbench& wb, const QString& path)
    {
        wb.widget.show();
        wb.widget.activateWindow();
        // Key shortcuts work in the active window, so without this a later Ctrl+S might go
        // nowhere.
        if (!QTest::qWaitForWindowActive(&wb.widget))
            return false;
        wb.url->setText(m_server.url(path));
        return wb.sendAndWait();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        LocalServer::Response picture;
        picture.body = png(40, 20);
        picture.headers = {{"Content-Type", "image/png"}};
        m_server.route("/img/logo.png", picture);
        LocalServer::Response json;
        json.body = gzipped("{\"b\": 1, \"a\": [1.10, 2]}");
        json.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
        m_server.route("/api/items", json);
        LocalServer::Response gbk;
        gbk.body = QByteArray("<html>\xc4\xe3\xba\xc3</html>"); // 你好 in GBK: not UTF-8
        gbk.headers = {{"Content-Type", "text/html; charset=gbk"},
                       {"Content-Disposition", "attachment; filename=\"../page.html\""}};
        m_server.route("/gbk", gbk);
        LocalServer::Response large;
        large.body = QByteArray("0123456789").repeated(500000);
        m_server.route("/large", large);
    }

    void savesTheBytesThatArrived_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG") << "/img/logo.png"
                             << "logo.png" << png(40, 20);
        // The path ends in "items" without a suffix, and the proposal adds .json, the suffix that
        // fits the content type. The expected bytes are those before compression, since the
        // content encoding is undone on arrival.
        QTest::newRow("gzip-encoded JSON, decoded, not indented")
            << "/api/items"
            << "items.json" << QByteArray("{\"b\": 1, \"a\": [1.10, 2]}");
        QTest::newRow("GBK page") << "/gbk"
                                  << "page.html" << QByteArray("<html>\xc4\xe3\xba\xc3</html>");
    }

    void savesTheBytesThatArrived()
    {
        QFETCH(QString, path);
        QFETCH(QString, proposed);
        QFETCH(QByteArray, bytes);
        Workbench wb;
        wb.widget.show();
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        wb.url->setText(m_server.url(path));
        QVERIFY(wb.sendAndWait());
        // The row's name becomes the file name, with blanks as underscores ("GBK page" gives
        // GBK_page), so no two rows share a file.
        const QString target =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        const auto [name, title] = saveAs(wb, target);
        QCOMPARE(name, proposed);
        QCOMPARE(title, QStringLiteral("保存响应"));
        // The write may still be going on when the dialog has closed. Since the contents are read
        // as soon as the file exists, it has to appear under its final name complete.
        BRONTEL_WAIT_UNTIL(QFile::exists(target), 10000);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);
        // The status row says where it went.
        BRONTEL_WAIT_UNTIL(wb.status->text() == QStringLiteral("已保存到 ") + target, 10000);
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#10B981")));
    }

    void aCutBodySavesWhatArrivedAndSaysSo()
    {
        LocalServer::Response endless;
        // No Content-Length is sent, so the client cannot tell beforehand that the body will pass
        // the limit set below. It has to stop while reading.
        endless.custom = LocalServer::stream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                             QByteArray("0123456789abcdef").repeated(4096), 64 * 1024 * 1024);
        m_server.route("/endless", endless);
        brontel::response::setMaxBodyBytes(1024 * 1024);
        // The limit is global to the process. The guard resets it even when a failing check
        // returns from the test early, so later tests do not get cut bodies.
        const auto restore = qScopeGuard([] { brontel::response::setMaxBodyBytes(0); });
        Workbench wb;
        wb.widget.show();
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/endless")));
        QVERIFY(wb.sendAndWait(30000));
        const QString target = m_dir.filePath(QStringLiteral("cut.bin"));
        const auto [name, title] = saveAs(wb, target);
        // The title warns before the file is written that it will hold a part of the body.
        QCOMPARE(title, QStringLiteral("保存响应（响应体在上限处被截断，只保存收到的部分）"));
        BRONTEL_WAIT_UNTIL(QFile::exists(target), 10000);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The limit of 1048576 bytes divided by the 16-byte pattern gives 65536 repeats, so the
        // file must hold exactly what was let through.
        QCOMPARE(saved.readAll(), QByteArray("0123456789abcdef").repeated(65536));
    }

    void aFailedWriteSaysWhy()
    {
        Workbench wb;
        QVERIFY(showWithResponse(wb, QStringLiteral("/gbk")));
        // A folder that is a file: no one, root included, can write there.
        QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("kept");
        blocker.close();
        QString message;
        testsupport::onNextModal<QMessageBox>([&message](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        saveAs(wb, m_dir.filePath(QStringLiteral("not-a-folder/page.html")));
        BRONTEL_WAIT_UNTIL(!message.isEmpty(), 10000);
        QVERIFY2(message.startsWith(QStringLiteral("无法保存响应：")) && message.size() > 8,
                 qPrintable(message));
        // The status row says so too, in red.
        QCOMPARE(wb.status->text(), message);
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#EF4444")));
        QFile kept(blocker.fileName());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }

    // A body saved over a file on a disk without room for it: the old file
    // stays whole, no part file is left, and the status is red with the
    // reason in the language shown (it said "saved" in green, and left the
    // first 446,464 bytes in place of the old file). A read-only disk the same.
    void aFailedSaveLeavesTheOldFile()
    {
        testsupport::SmallDisk disk(1024 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root (CI runs as root)");
        const QByteArray old(600000, 'k');
        QVERIFY(disk.write(QStringLiteral("keep.bin"), old));
        Workbench wb;
        QVERIFY(showWithResponse(wb, QStringLiteral("/large")));
        const auto failedSave = [&wb, &disk](QString* boxText) {
            // The dialog asks first whether to replace the file: yes.
            testsupport::onNextModal<QMessageBox>([boxText](QMessageBox* replace) {
                testsupport::onNextModal<QMessageBox>([boxText](QMessageBox* box) {
                    *boxText = box->text();
                    box->accept();
                });
                replace->button(QMessageBox::Yes)->click();
            });
            saveAs(wb, disk.filePath(QStringLiteral("keep.bin")));
            return testsupport::waitUntil([boxText] { return !boxText->isEmpty(); }, 10000);
        };
        QString box;
        QVERIFY(failedSave(&box));
        QCOMPARE(box, QStringLiteral("无法保存响应：磁盘空间不足"));
        QCOMPARE(wb.status->text(), box);
        QCOMPARE(wb.status->styleSheet().contains(QLatin1String("#EF4444")), true);
        QFile kept(disk.filePath(QStringLiteral("keep.bin")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == old);
        kept.close();
        QCOMPARE(disk.names(), QStringList{QStringLiteral("keep.bin")});

        QVERIFY(disk.makeReadOnly());
        brontel::LanguageManager::instance().setLanguage(brontel::LanguageManager::English);
        const auto chinese = qScopeGuard(
            [] { brontel::LanguageManager::instance().setLanguage(brontel::LanguageManager::Chinese); });
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        box.clear();
        QVERIFY(failedSave(&box));
        QCOMPARE(box, QStringLiteral("Cannot save the response: the file system is read-only"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == old);
    }

    // The file holds the response shown when the dialog opened, though
    // another finishes while it is open; the next dialog opens where the
    // last file went.
    void savesTheResponseChosenInTheFolderLastUsed()
    {
        Workbench wb;
        QVERIFY(showWithResponse(wb, QStringLiteral("/gbk")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("chosen")));
        const QString target = m_dir.filePath(QStringLiteral("chosen/first.html"));
        // The second request runs to its end inside the open dialog. The GBK page expected below
        // therefore shows that the response was fixed when the dialog opened, not when it was
        // accepted.
        testsupport::onNextModal<QFileDialog>([&wb, target, this](QFileDialog* dialog) {
            wb.url->setText(m_server.url(QStringLiteral("/img/logo.png")));
            QVERIFY(wb.sendAndWait());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own accept, as its Save button calls it
        });
        QTest::keyClick(wb.responseBody, Qt::Key_S, Qt::ControlModifier);
        BRONTEL_WAIT_UNTIL(QFile::exists(target), 10000);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("<html>\xc4\xe3\xba\xc3</html>"));

        // The dialog took the activation away, and the next Ctrl+S needs the window to have it
        // again.
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        QString folder;
        testsupport::onNextModal<QFileDialog>([&folder](QFileDialog* dialog) {
            // Notes the folder and cancels, so that the second dialog writes nothing.
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        QTest::keyClick(wb.responseBody, Qt::Key_S, Qt::ControlModifier);
        BRONTEL_WAIT_UNTIL(!folder.isEmpty(), 10000);
        QCOMPARE(folder, QFileInfo(target).absolutePath());
    }

    void nothingToSaveBeforeAResponse_data()
    {
        QTest::addColumn<bool>("failedFirst");
        QTest::newRow("before any request") << false;
        QTest::newRow("after a request that got no answer") << true;
    }

    void nothingToSaveBeforeAResponse()
    {
        QFETCH(bool, failedFirst);
        Workbench wb;
        wb.widget.show();
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        if (failedFirst) {
            // Nothing is expected to listen on this port, so the connection is refused.
            // sendAndWait still returns true, because it reports that the request ended, not that
            // it succeeded.
            wb.url->setText(QStringLiteral("http://127.0.0.1:1/refused"));
            QVERIFY(wb.sendAndWait());
            QVERIFY(wb.status->text().startsWith(QStringLiteral("0 ")));
        }
        bool opened = false;
        {
            // The watch lasts until the closing brace, so it is gone before the menu is opened.
            // Should a dialog appear, it is rejected, and the test fails instead of hanging.
            const auto watch = testsupport::watchModal<QFileDialog>([&opened](QFileDialog* dialog) {
                opened = true;
                dialog->reject();
            });
            // The dialog would open modal inside the key press, where the
            // watch meets it: once the press returns, it did or it did not.
            QTest::keyClick(wb.responseBody, Qt::Key_S, Qt::ControlModifier);
        }
        QVERIFY(!opened);
        // The body view's menu has the entry, disabled.
        bool seen = false;
        // The action is looked up before use, so a missing entry leaves seen false and the wait
        // below fails.
        testsupport::onNextModal<QMenu>([&seen](QMenu* menu) {
            auto* save = menu->findChild<QAction*>(QStringLiteral("saveResponseAction"));
            seen = save && !save->isEnabled() && save->text() == QStringLiteral("保存响应…");
            menu->close();
        });
        // The event carries the position twice, in the viewport's coordinates and in the screen's,
        // and goes to the viewport because that is the widget under the mouse in a scroll area.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                wb.responseBody->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(wb.responseBody->viewport(), &event);
        BRONTEL_WAIT_UNTIL(seen, 5000);
    }
};

QTEST_MAIN(TestSave)
#include "tst_save.moc"
