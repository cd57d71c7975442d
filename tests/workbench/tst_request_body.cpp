// Large request bodies and header lines in the real editors: pasted with
// Ctrl+V through the real clipboard, edited, undone, copied and sent to a
// recording server on loopback.
#include "LocalServer.h"
#include "Modal.h"
#include "OneLineJson.h"
#include "RunBash.h"
#include "TempFiles.h"
#include "Wait.h"
#include "Workbench.h"
#include "gui/request/RequestEditors.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/widgets/SoftLines.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using testsupport::LocalServer;
using testsupport::oneLineJson;
using testsupport::Workbench;
using testsupport::writeFile;

namespace {

// Where a place in the editor's document is in the text, while the text
// is one line: every break before it is the editor's own.
qsizetype inOneLine(const QTextCursor& cursor)
{
    qsizetype at = cursor.positionInBlock();
    for (QTextBlock block = cursor.block().previous(); block.isValid(); block = block.previous())
        at += block.length() - 1;
    return at;
}

} // namespace

class TestRequestBody : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    static brontel::BodyEdit* body(Workbench& wb) { return static_cast<brontel::BodyEdit*>(wb.body); }

    // Ctrl+V of `text` into `editor`, as a user pastes, until all of it is in.
    template <class Edit> static bool paste(Edit* editor, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        return testsupport::waitUntil([&] { return !editor->isAdding(); }, 60000);
    }

    static int softTextPosition(Workbench& wb, qsizetype text)
    {
        return brontel::softlines::documentPosition(wb.body->document(), text);
    }

    // The longest paragraph the editor lays out.
    static int longestBlock(const QTextDocument* document)
    {
        int longest = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length());
        return longest;
    }

private slots:
    void initTestCase() { m_server.route("/echo", LocalServer::Response{}); }

    void init() { m_server.requests.clear(); }

    // Bodies of every shape: what is pasted is what the editor holds, what
    // copying gives and what goes on the wire, and no paragraph is long.
    void aPastedBodyIsSentAsItWasPasted_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("sent"); // line ends as the editor reads them
        const QString json = oneLineJson(400 * 1024);
        QTest::newRow("one line, 400 kB") << json << json;
        QTest::newRow("small, at once") << oneLineJson(3000) << oneLineJson(3000);
        QString lines = json;
        lines.replace(QStringLiteral("},{"), QStringLiteral("},\n{"));
        QTest::newRow("a record a line") << lines << lines;
        QString crlf = json.left(100 * 1024);
        crlf.replace(QStringLiteral("},{"), QStringLiteral("},\r\n\r\n{"));
        QTest::newRow("CRLF and empty lines")
            << crlf << QString(crlf).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QTest::newRow("no break opportunity")
            << QString(300000, QLatin1Char('c')) << QString(300000, QLatin1Char('c'));
        const QString spaces = QStringLiteral("word ").repeated(40000) + QStringLiteral("\n\n  \n");
        QTest::newRow("spaces and blank lines at the end") << spaces << spaces;
    }

    void aPastedBodyIsSentAsItWasPasted()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, sent);
        Workbench wb;
        wb.widget.resize(1000, 700);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.url->setText(m_server.url(QStringLiteral("/echo")));
        wb.requestTabs->setCurrentIndex(2); // Body
        QVERIFY(paste(body(wb), pasted));
        QVERIFY(body(wb)->text() == sent);
        QVERIFY(longestBlock(wb.body->document()) <= 8 * 1024);

        // Select all and copy: no break of the editor's own.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(wb.body, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(wb.body, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text() == sent);

        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 1);
        QVERIFY(m_server.requests.first().body == sent.toUtf8());
    }

    // Keys typed while a large paste is still going in land after it, and a
    // send while it goes in sends all of it (they landed wherever the paste
    // had reached).
    void keysDuringAPasteGoAfterIt()
    {
        const QString json = oneLineJson(6 * 1024 * 1024);
        enum Then { TypedThenSent, Sent, TypedThenWaited };
        for (const Then then : {TypedThenSent, Sent, TypedThenWaited}) {
            Workbench wb;
            wb.widget.resize(1000, 700);
            wb.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
            wb.method->setCurrentText(QStringLiteral("POST"));
            wb.url->setText(m_server.url(QStringLiteral("/echo")));
            wb.requestTabs->setCurrentIndex(2); // Body
            m_server.requests.clear();
            QGuiApplication::clipboard()->setText(json);
            wb.body->setFocus();
            QTest::keyClick(wb.body, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(body(wb)->isAdding());
            const bool typed = then != Sent;
            if (typed)
                QTest::keyClicks(wb.body, QStringLiteral("XYZ"));
            const QByteArray expected = (typed ? json + QStringLiteral("XYZ") : json).toUtf8();
            if (then == TypedThenWaited) {
                // The keys waited for the paste, and landed at its end.
                QVERIFY(body(wb)->isAdding());
                QVERIFY(testsupport::waitUntil([&] { return !body(wb)->isAdding(); }, 60000));
                QVERIFY(body(wb)->text() == QString::fromUtf8(expected));
            }
            QTest::keyClick(wb.body, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(
                testsupport::waitUntil([&] { return m_server.requests.size() == 1 && !wb.isBusy(); }, 60000));
            const QByteArray got = m_server.requests.first().body;
            QVERIFY2(
                got == expected,
                qPrintable(
                    QStringLiteral("%1 bytes, first difference at %2")
                        .arg(got.size())
                        .arg(std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
                             got.begin())));
            QVERIFY(testsupport::waitUntil([&] { return !body(wb)->isAdding(); }, 60000));
            QVERIFY(body(wb)->text() == QString::fromUtf8(expected));
        }
    }

    // One undo takes a large paste out whole, a redo puts it back.
    void aLargePasteIsOneUndo()
    {
        Workbench wb;
        wb.widget.show();
        wb.requestTabs->setCurrentIndex(2); // Body
        wb.body->setFocus();
        QTest::keyClicks(wb.body, QStringLiteral("before "));
        const QString json = oneLineJson(300 * 1024);
        QVERIFY(paste(body(wb), json));
        QVERIFY(body(wb)->text() == QStringLiteral("before ") + json);
        QTest::keyClick(wb.body, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(body(wb)->text(), QStringLiteral("before "));
        QTest::keyClick(wb.body, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(body(wb)->text() == QStringLiteral("before ") + json);
    }

    // Keys next to a break of the editor's own act on the text as on a
    // wrapped line: Backspace and Delete take a character, Return ends the
    // line there; and undo brings back the text as it was.
    void keysAtTheEditorsOwnBreaks()
    {
        Workbench wb;
        wb.widget.show();
        wb.requestTabs->setCurrentIndex(2); // Body
        const QString json = oneLineJson(100 * 1024);
        QVERIFY(paste(body(wb), json));
        QTextDocument* document = wb.body->document();
        QVERIFY(document->blockCount() > 100);
        // The start of the 10th paragraph, where the line goes on.
        const QTextBlock tenth = document->findBlockByNumber(9);
        const int at = tenth.position();
        QTextCursor cursor(document);
        cursor.setPosition(at);
        // Counted, not searched for: a piece of the text may come again
        // earlier, where the breaks fall with other fonts.
        const qsizetype textAt = inOneLine(cursor);
        QVERIFY(textAt > 0);

        wb.body->setTextCursor(cursor);
        QTest::keyClick(wb.body, Qt::Key_Backspace);
        // A key takes a whole character: both halves of a surrogate pair
        // (an emoji the break may fall beside).
        QString expected = json;
        const qsizetype before = expected.at(textAt - 1).isLowSurrogate() ? 2 : 1;
        expected.remove(textAt - before, before);
        QVERIFY(body(wb)->text() == expected);

        // Delete at the end of the paragraph before the next break.
        cursor = wb.body->textCursor();
        cursor.movePosition(QTextCursor::PreviousBlock);
        cursor.movePosition(QTextCursor::EndOfBlock);
        const qsizetype endAt = inOneLine(cursor);
        wb.body->setTextCursor(cursor);
        QTest::keyClick(wb.body, Qt::Key_Delete);
        expected.remove(endAt, expected.at(endAt).isHighSurrogate() ? 2 : 1);
        QVERIFY(body(wb)->text() == expected);

        QTest::keyClick(wb.body, Qt::Key_Return);
        expected.insert(endAt, QLatin1Char('\n'));
        QVERIFY(body(wb)->text() == expected);
        QTest::keyClicks(wb.body, QStringLiteral("ab"));
        expected.insert(endAt + 1, QStringLiteral("ab"));
        QVERIFY(body(wb)->text() == expected);

        for (int i = 0; i < 4; ++i)
            QTest::keyClick(wb.body, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(body(wb)->text() == json);
    }

    // A file's bytes go out as they are (NUL, CR LF, bytes that are no
    // UTF-8), chosen with the Body page's button, typed as the file's type,
    // and the same through the copied curl command run by real curl.
    void aFileBodyIsSentAsItIs()
    {
        QTemporaryDir folder;
        QByteArray bytes("\x89PNG\r\n\x1a\n");
        for (int i = 0; i < 70000; ++i)
            bytes += char(i % 256);
        bytes += "\r\nend\n";
        const QString path = writeFile(folder, QStringLiteral("picture data.png"), bytes);
        QVERIFY(!path.isEmpty());

        Workbench wb;
        wb.widget.show();
        wb.method->setCurrentText(QStringLiteral("PUT"));
        wb.url->setText(m_server.url(QStringLiteral("/echo")));
        wb.headers->setPlainText(QStringLiteral("X-A: 1"));
        wb.requestTabs->setCurrentIndex(2); // Body
        QTest::keyClicks(wb.body, QStringLiteral("typed"));
        auto* load = wb.find<QPushButton>("loadBodyFileButton");
        QVERIFY(load->isVisible());
        testsupport::onNextModal<QFileDialog>([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        });
        QTest::mouseClick(load, Qt::LeftButton);
        QVERIFY(wb.body->isReadOnly());
        QVERIFY2(body(wb)->text().contains(QStringLiteral("70,014")), qPrintable(body(wb)->text().left(200)));
        QVERIFY(body(wb)->text().contains(QStringLiteral("image/png")));

        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 1);
        QVERIFY(m_server.requests.first().body == bytes);
        QCOMPARE(m_server.requests.first().headers.value("content-type"), QByteArray("image/png"));
        // The exchange page gives the file's whole size, though it shows
        // only its first part.
        const QString page = wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
        QVERIFY2(page.contains(QStringLiteral("Content-Length: 70014")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("70014 字节")));

        // The command names the file; curl sends the same bytes.
        QTest::mouseClick(wb.curl, Qt::LeftButton);
        const QString command = QGuiApplication::clipboard()->text();
        QVERIFY2(command.contains(QStringLiteral("--data-binary \"@") + path + QLatin1Char('"')),
                 qPrintable(command));
        QVERIFY(testsupport::runBash(command + QStringLiteral(" --silent --noproxy '*'")).second >= 0);
        QCOMPARE(m_server.requests.size(), 2);
        QVERIFY(m_server.requests.at(1).body == bytes);
        QCOMPARE(m_server.requests.at(1).method, QByteArray("PUT"));
        QCOMPARE(m_server.requests.at(1).headers.value("content-type"), QByteArray("image/png"));

        // The command read back: the same file again.
        wb.body->setFocus();
        QTest::mouseClick(wb.find<QPushButton>("dropBodyFileButton"), Qt::LeftButton);
        QCOMPARE(body(wb)->text(), QStringLiteral("typed"));
        QVERIFY(!wb.body->isReadOnly());
        QGuiApplication::clipboard()->setText(command);
        wb.url->clear();
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(body(wb)->text().contains(QStringLiteral("image/png")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 3);
        QVERIFY(m_server.requests.at(2).body == bytes);

        // Gone before the send: nothing goes, and the status row says why.
        QVERIFY(QFile::remove(path));
        wb.send->click();
        QVERIFY(!wb.isBusy());
        QCOMPARE(m_server.requests.size(), 3);
        QVERIFY(wb.status->text().contains(path));
    }

    // "-d @file" sends the file without its line ends, as curl reads it; a
    // file that is not there is named as left out.
    void aCommandsDataFileIsRead()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("form.txt"), "a=1&\r\nb=2\n");
        QVERIFY(!path.isEmpty());
        Workbench wb;
        wb.widget.show();
        QGuiApplication::clipboard()->setText(QStringLiteral("curl -d @'%1' http://127.0.0.1/x").arg(path));
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(body(wb)->text(), QStringLiteral("a=1&b=2"));
        QCOMPARE(wb.method->currentText(), QStringLiteral("POST"));

        QGuiApplication::clipboard()->setText(QStringLiteral("curl --data-binary @'%1' http://127.0.0.1/x")
                                                  .arg(folder.filePath(QStringLiteral("gone"))));
        wb.url->clear();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(wb.status->text().contains(QStringLiteral("gone")), qPrintable(wb.status->text()));
        QVERIFY(!wb.body->isReadOnly());
    }

    // A file dropped on the editor becomes the body.
    void aDroppedFileIsTheBody()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("b.json"), "{\"dropped\": true}\r\n");
        QVERIFY(!path.isEmpty());
        Workbench wb;
        wb.widget.show();
        wb.requestTabs->setCurrentIndex(2); // Body
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = wb.body->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wb.body->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wb.body->viewport(), &drop);
        QVERIFY(wb.body->isReadOnly());
        QVERIFY(body(wb)->text().contains(QStringLiteral("{\"dropped\": true}")));
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.url->setText(m_server.url(QStringLiteral("/echo")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.last().body, QByteArray("{\"dropped\": true}\r\n"));
    }

    // Ctrl+F in the editor finds in the body as it is sent: a term across
    // the editor's own break of a long line is found and selected; Return
    // and Shift+Return step and wrap; Esc gives the editor its focus back.
    // The response's find bar stays shut.
    void ctrlFFindsInTheBody()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.requestTabs->setCurrentIndex(2); // Body
        const QString text = QStringLiteral("needle first\n") + QString(3000, u'x') +
                             QStringLiteral("NEEDLE") + QString(3000, u'y') + QStringLiteral("\nlast needle");
        QVERIFY(paste(body(wb), text));
        QVERIFY(softTextPosition(wb, 3013) != 3013); // the long line is broken before the middle match
        body(wb)->moveCursor(QTextCursor::Start);
        QTest::keyClick(wb.body, Qt::Key_F, Qt::ControlModifier);
        auto* bar = wb.find<QWidget>("bodyFindBar");
        auto* field = wb.find<QLineEdit>("bodyFindField");
        auto* count = wb.find<QLabel>("bodyFindCount");
        QVERIFY(bar->isVisible());
        QVERIFY(field->hasFocus());
        QVERIFY(!wb.find<QWidget>("findBar")->isVisible());
        // The selection as a copy of it reads.
        const auto selected = [&] {
            const QTextCursor cursor = wb.body->textCursor();
            return body(wb)->text().mid(
                brontel::softlines::textPosition(wb.body->document(), cursor.selectionStart()),
                brontel::softlines::textPosition(wb.body->document(), cursor.selectionEnd()) -
                    brontel::softlines::textPosition(wb.body->document(), cursor.selectionStart()));
        };
        QTest::keyClicks(field, QStringLiteral("xneed"));
        QCOMPARE(selected(), QStringLiteral("xNEED"));
        QCOMPARE(count->text(), QStringLiteral("1/1"));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("needle"));
        QCOMPARE(count->text(), QStringLiteral("2/3"));
        QCOMPARE(selected(), QStringLiteral("NEEDLE"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count->text(), QStringLiteral("3/3"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count->text(), QStringLiteral("1/3"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(count->text(), QStringLiteral("3/3"));
        QCOMPARE(selected(), QStringLiteral("needle"));
        QTest::keyClicks(field, QStringLiteral("zz"));
        QCOMPARE(count->text(), QStringLiteral("无匹配"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(wb.body->hasFocus());
        QCOMPARE(body(wb)->text(), text); // finding changed nothing
    }

    // Soft paragraphs are as wide as the editor: made again when it is shown
    // for the first time and when its width changes; the text stays, and
    // the cursor with it.
    void longLinesFollowTheEditorsWidth()
    {
        Workbench wb;
        wb.widget.resize(1100, 700);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // Given while the Body page is hidden: broken by count.
        const QString json = oneLineJson(200 * 1024);
        body(wb)->setText(json);
        QVERIFY(testsupport::waitUntil([&] { return !body(wb)->isAdding(); }, 30000));
        const auto fitsTheWidth = [&] {
            // Every paragraph the line goes on from is one visual line: the
            // breaks are where the editor wraps.
            // (The editor lays out what is on screen.)
            int laidOut = 0;
            for (QTextBlock block = wb.body->document()->begin(); block.isValid(); block = block.next()) {
                const int lines = block.layout()->lineCount();
                if (lines == 0 || !brontel::softlines::isSoft(block.next()))
                    continue;
                ++laidOut;
                if (lines != 1)
                    return false;
            }
            return laidOut >= 5;
        };
        wb.requestTabs->setCurrentIndex(2); // Body
        QVERIFY(testsupport::waitUntil([&] { return !body(wb)->isAdding() && fitsTheWidth(); }, 10000));
        QVERIFY(body(wb)->text() == json);

        QTextCursor cursor(wb.body->document());
        cursor.setPosition(softTextPosition(wb, 5000));
        wb.body->setTextCursor(cursor);
        const int blocks = wb.body->document()->blockCount();
        wb.widget.resize(700, 700);
        QVERIFY(testsupport::waitUntil(
            [&] {
                return wb.body->document()->blockCount() > blocks && !body(wb)->isAdding() && fitsTheWidth();
            },
            10000));
        QVERIFY(body(wb)->text() == json);
        QCOMPARE(brontel::softlines::textPosition(wb.body->document(), wb.body->textCursor().position()),
                 5000);
        QTest::keyClicks(wb.body, QStringLiteral("X"));
        QVERIFY(body(wb)->text() == QString(json).insert(5000, QLatin1Char('X')));
    }

    // A cookie of a megabyte pasted into the header lines goes out whole.
    void aMegabyteHeaderIsSentWhole()
    {
        Workbench wb;
        wb.widget.show();
        wb.url->setText(m_server.url(QStringLiteral("/echo")));
        wb.requestTabs->setCurrentWidget(wb.headers);
        auto* headers = static_cast<brontel::HeadersEdit*>(wb.headers);
        headers->setText(QString());
        const QByteArray cookie = QByteArray("session=").append(QByteArray(1024 * 1024, 'c'));
        QVERIFY(paste(headers, QStringLiteral("Cookie: ") + QString::fromLatin1(cookie)));
        QVERIFY(longestBlock(headers->document()) <= 8 * 1024);
        QVERIFY(wb.sendAndWait(30000));
        QCOMPARE(m_server.requests.size(), 1);
        const QByteArray received = m_server.requests.first().headers.value("cookie");
        QCOMPARE(received.size(), cookie.size());
        QVERIFY(received == cookie);
    }
};

QTEST_MAIN(TestRequestBody)
#include "tst_request_body.moc"
