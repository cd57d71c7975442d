// The editors saved into a .http file with Ctrl+Shift+S: a new file named in
// the dialog, then appended to; a body the file would read as something
// else saved beside it; a full disk leaving the file as it was. What the
// saved requests send is what the editors sent, through the workbench and
// through httpyac.
#include "RequestFilesFixture.h"
#include "SmallDisk.h"
#include "TempFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QTemporaryDir>

using testsupport::LocalServer;
using testsupport::Seen;
using testsupport::seen;
using testsupport::Workbench;
using testsupport::writeFile;

// The tests share one pattern: fill the editors, send, and take what m_server received as the
// reference; then save with the shortcut and send again from the file. Comparing at the server,
// and not in the editors, covers the whole way through saving, reading and sending.
class TestRequestSaving : public testsupport::RequestFilesFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done before any test, because all of them build their URLs from this server and most
        // read the requests it has recorded.
        recordEverything();
        QVERIFY(m_server.isListening());
    }

    // A body the file would read as something else (another request, a
    // file, a handler; or change: CR LF, a last line end) is saved into a
    // file beside it and named with "< ./…": opened again it sends the same
    // bytes, and httpyac, running the saved file, sends them too and
    // nothing else (it sent GET /evil).
    void aBodyThatWouldReadAsMoreIsSavedBeside_data()
    {
        QTest::addColumn<QString>("body");
        // In a .http file a line starting with "###" begins a new request. Written in place, this
        // body would end there and the GET below it would become a request of its own.
        QTest::newRow("a request inside")
            << QStringLiteral("{\"a\": 1}\n### not a separator\n# @name hijack\n"
                              "GET http://127.0.0.1:1/evil\n");
        // A body line of this form tells a .http file to send the contents of the named file, so
        // the text itself would be lost.
        QTest::newRow("a file inside") << QStringLiteral("< /etc/passwd");
        // A "> {% … %}" block is read as a script to run on the response, not as part of the body.
        QTest::newRow("a handler inside") << QStringLiteral("{}\n> {% client.global.set(\"t\", 1) %}");
        // Multipart needs its CR LF line ends, and the last one too; a text file written with
        // plain line feeds would change the bytes.
        QTest::newRow("CR LF") << QStringLiteral(
            "--X\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nv\r\n--X--\r\n");
    }

    void aBodyThatWouldReadAsMoreIsSavedBeside()
    {
        QFETCH(QString, body);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.http"));
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // Each row is sent with the same JSON type, whatever its body is, and the file beside is
        // expected as .json in each of them.
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/body")),
                QStringLiteral("Content-Type: application/json"));
        // Put in as a paste puts it, CR LF and all.
        wb.requestTabs->setCurrentIndex(2);
        QGuiApplication::clipboard()->setText(body);
        wb.body->setFocus();
        QTest::keyClick(wb.body, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(wb.sendAndWait());
        // The reference is what arrived at the server, not the row's text, so the later
        // comparisons hold for the bytes that really went out.
        const QByteArray sent = m_server.requests.constLast().body;
        QVERIFY(!sent.isEmpty());
        // The answers are set up before the key press, since a modal dialog holds up the code that
        // opened it. The one for the title is set up inside the other, because the title is asked
        // for after the file.
        testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
            testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
            // This is the object name of the name field in Qt's own file dialog.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            // Called by name through the meta-object, as QFileDialog makes accept() protected.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // One entry, also for the body with "###" in it: the saved file reads as a single request.
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 1, 10000);
        const QString beside = folder.filePath(QStringLiteral("kept-body-1.json"));
        QCOMPARE(wb.status->text(), QStringLiteral("已保存到 %1，请求体存为 %2").arg(path, beside));
        QFile file(beside);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte, so a changed line end or a dropped last one would show here.
        QCOMPARE(file.readAll(), sent);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The line ends on both sides are part of the check: the reference has to stand on a line
        // of its own.
        QVERIFY2(saved.readAll().contains("\n< ./kept-body-1.json\n"), qPrintable(path));

        // A second workbench has only the file to go by; nothing the first one still holds in
        // memory can help it.
        Workbench again;
        QVERIFY(openedIn(again, path, 1));
        LocalServer::Request got;
        QVERIFY(sendListed(again, 0, &got));
        QCOMPARE(got.body, sent);

        // httpyac is asked for only now, so the checks above have run whatever this machine has
        // installed.
        BRONTEL_NEED_NPM(npm);
        // Counted just before the run, so that the requests sent by the two workbenches are not
        // taken for those of httpyac.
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
        // Without the small disk no write would fail, so the test is skipped and not passed.
        if (!disk.isMounted())
            QSKIP("mounting a small file system needs root (CI runs as root)");
        const QByteArray before = "### One\nGET " + base() + "/one\n";
        QVERIFY(disk.write(QStringLiteral("kept.http"), before));
        const QString path = disk.filePath(QStringLiteral("kept.http"));
        Workbench wb;
        QVERIFY(openedIn(wb, path, 1));
        // Filled only now: the file had to be written and opened while there was still room.
        disk.fill();
        // The body has 20,000 bytes, more than the unused end of a disk block of the usual few KB
        // could take in, so the append needs space the disk does not have.
        wb.fill(QStringLiteral("POST"), m_server.url(QStringLiteral("/two")), QStringLiteral("X-A: b"),
                QStringLiteral("x").repeated(20000));
        // Only the title is asked for, because a file is already open and the request goes into
        // that one.
        testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
        pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // Waits for the start of the message alone; the comparison below then prints the full text
        // if the reason differs.
        BRONTEL_WAIT_UNTIL(wb.status->text().startsWith(QStringLiteral("无法写入")), 10000);
        QCOMPARE(wb.status->text(), QStringLiteral("无法写入 %1：磁盘空间不足").arg(path));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#EF4444")));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Read again from the disk: neither a cut file nor half an appended request may be left.
        QCOMPARE(kept.readAll(), before);
        // The list must agree with the file, so the request that could not be written is not in
        // it.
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
        // Row 0 of the query table: the name in column 0, the value in column 1. The value holds a
        // space and an "&" because both must be encoded.
        wb.setCell(0, 0, QStringLiteral("q"));
        wb.setCell(0, 1, QStringLiteral("a b&c"));
        QVERIFY(wb.sendAndWait());
        const Seen first = seen(m_server.requests.constLast());

        QString titleProposed;
        // Both handlers write to or read from locals of this test. They stay valid, since the wait
        // below keeps the test here until the save is done.
        testsupport::onNextModal<QFileDialog>([path, &titleProposed](QFileDialog* dialog) {
            testsupport::onNextModal<QInputDialog>([&titleProposed](QInputDialog* box) {
                titleProposed = box->textValue();
                box->setTextValue(QStringLiteral("Create one"));
                box->accept();
            });
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
            // If the dialog did not take the name it would stay open and hold the test in its
            // event loop; rejecting it lets the test go on and fail at the wait below.
            if (dialog->isVisible())
                dialog->reject();
        });
        pressInWindow(wb, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        BRONTEL_WAIT_UNTIL(fileList(wb)->count() == 1, 10000);
        // The proposed title is the method and the URL as typed; the parameter from the table is
        // not in it.
        QCOMPARE(titleProposed, QStringLiteral("POST ") + m_server.url(QStringLiteral("/saved")));
        // No second file is named this time: a blank line between two paragraphs can stay in the
        // file itself.
        QCOMPARE(wb.status->text(), QStringLiteral("已保存到 ") + path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray once = saved.readAll();
        // Closed so that the same QFile can be opened again after the append.
        saved.close();
        // The table's "a b&c" has become part of the URL as "a%20b%26c". Left plain, the "&" would
        // begin another parameter called c.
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
            // Held only for this block. A file dialog here would be wrong; it is noted and turned
            // away at once, so the test fails on the flag and does not hang on the dialog.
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
        // The first save is compared as a prefix, so appending may add to the file but not rewrite
        // what was there.
        QVERIFY(saved.readAll().startsWith(once));
        // The title box was accepted as it came, so the proposed title names the new entry.
        QCOMPARE(fileList(wb)->item(1)->text(),
                 QStringLiteral("GET ") + m_server.url(QStringLiteral("/second")));

        // Loaded back from the file, each sends what it sent before.
        QVERIFY(sendListed(wb, 0));
        // The editors still held the second request, so a match here means the first one was
        // really loaded from the list.
        QCOMPARE(seen(m_server.requests.constLast()), first);
        QVERIFY(sendListed(wb, 1));
        QCOMPARE(seen(m_server.requests.constLast()), second);
    }

    // What the workbench saves, httpyac reads and sends the same.
    void httpyacRunsASavedFile()
    {
        // Asked for at the start, as this whole test is about httpyac.
        BRONTEL_NEED_NPM(npm);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saved.http"));
        // The file has control bytes between its words, so it is not plain text all through.
        QVERIFY(!writeFile(folder, QStringLiteral("payload.bin"), "payload \x01\x02 bytes").isEmpty());
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // What the server saw of each request, in the order of saving; the run at the end is
        // compared with it position by position.
        QList<Seen> ours;
        // Sends what is in the editors, notes it and saves it. Returns a bool for the caller to
        // check, because QVERIFY does a bare return and cannot stand in a function with a result.
        const auto sendAndSave = [&](bool first) {
            if (!wb.sendAndWait())
                return false;
            ours << seen(m_server.requests.constLast());
            // Only the first save has to name a file; later ones go into the open file and ask
            // just for the title.
            if (first) {
                testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
                    testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
                    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                    QMetaObject::invokeMethod(dialog, "accept");
                });
            } else {
                testsupport::onNextModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
            }
            // Taken before the key press, so the wait is for exactly one more entry, however many
            // there were.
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
        // The third request takes its body from a file chosen with the button; nothing is typed
        // for it.
        wb.fill(QStringLiteral("PUT"), m_server.url(QStringLiteral("/file")));
        testsupport::onNextModal<QFileDialog>([&folder](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(folder.filePath(QStringLiteral("payload.bin")));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(wb.find<QPushButton>("loadBodyFileButton"), Qt::LeftButton);
        // Loading goes on after the click. The body editor no longer taking text is the sign that
        // the file has become the body; sending earlier could miss it.
        BRONTEL_WAIT_UNTIL(!wb.body->isEnabled() || wb.body->isReadOnly(), 10000);
        QVERIFY(sendAndSave(false));

        const qsizetype before = m_server.requests.size();
        QVERIFY(runHttpyac(npm, folder.path(), path));
        // As many as were saved, no more and no fewer, which also keeps the index in the loop
        // below within range.
        QCOMPARE(m_server.requests.size(), before + ours.size());
        for (qsizetype i = 0; i < ours.size(); ++i)
            QCOMPARE(seen(m_server.requests.at(before + i)), ours.at(i));
    }
};

// These tests open windows and dialogs, so they need the full application object that this macro
// makes.
QTEST_MAIN(TestRequestSaving)
#include "tst_request_saving.moc"
