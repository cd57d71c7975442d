// A response display in progress and the limits around it: a new send or a
// replay during a display, closing the window, cancel mid-body, lying and
// endless bodies, and five large bodies in a row.
#include "JsonRecords.h"
#include "LargeBodies.h"
#include "LocalServer.h"
#include "Wait.h"
#include "core/i18n/LanguageManager.h"
#include "core/response/ResponseFormat.h"
#include "gui/response/ExchangePage.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/words/StatusWords.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace testsupport;

// A body is displayed in stages, and the tests act between them: firstScreenShown when its top can
// be read, shown when the whole text is in, laidOut when the layout has caught up. Where the
// moment matters, a test first checks that the next stage has not come yet. Each test makes its
// own windows, but the server and the language are shared.
class TestResponseDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<LargeBodyServer> m_bodies;

private slots:
    // Made once for all tests, because the large bodies are costly to build. Routes that a test
    // adds stay on it, which is why each uses a path of its own.
    void initTestCase() { m_bodies = std::make_unique<LargeBodyServer>(); }

    void aSendDuringDisplayLeavesOnlyTheNewResponse()
    {
        Workbench wb;
        // Both spies are set up before the send, so no signal can come too early to be counted.
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        QSignalSpy firstScreen(bodyView(wb), &brontel::ResponseBodyView::firstScreenShown);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        // The display has begun, and is not over.
        BRONTEL_WAIT_UNTIL(!firstScreen.isEmpty(), 30000);
        // If the large body were already complete, the second send would interrupt nothing and the
        // test would pass without proving anything; so it fails here and says why.
        QVERIFY2(shown.isEmpty() && bodyView(wb)->isShowing(), "the display ended before the test could act");
        wb.url->setText(m_bodies->server().url(QStringLiteral("/small")));
        QVERIFY(wb.sendAndWait());
        // Checked at once: the new answer replaces the half-shown one without waiting for it.
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
        // Nothing of the large body arrives late.
        QVERIFY(testsupport::waitForWorkers(30000));
        // The workers are done, but what they posted may still be queued; it has to be delivered
        // before the text is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
        QCOMPARE(shown.size(), 1); // only the small one
        // The button has to copy the new body, not one kept from the display that was broken off.
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("small answer"));
    }

    // Clicking a history entry puts its request back into the editors. The response on screen is
    // not part of that, so its display must run to the end.
    void aReplayDuringDisplayLeavesTheResponseAlone()
    {
        Workbench wb;
        // Shown, because the click below needs the list laid out to find its first entry.
        wb.widget.show();
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        QSignalSpy firstScreen(bodyView(wb), &brontel::ResponseBodyView::firstScreenShown);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        // The display has begun, and is not over.
        BRONTEL_WAIT_UNTIL(!firstScreen.isEmpty(), 30000);
        QVERIFY2(shown.isEmpty() && bodyView(wb)->isShowing(), "the display ended before the test could act");
        // A mark to be overwritten: when the old URL is back, the click is known to have reached
        // the entry.
        wb.url->setText(QStringLiteral("edited"));
        QListWidget* list = wb.history;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(wb.url->text(),
                 m_bodies->server().url(QStringLiteral("/large.json"))); // the replay happened
        BRONTEL_WAIT_UNTIL(shown.size() == 1, 30000);
        // The server sends the JSON compact; the view shows it indented, and the copy button gives
        // that same indented text.
        const QString expected = indented(m_bodies->json());
        // A plain == and not QCOMPARE, which would turn both very long texts into a failure
        // message.
        QVERIFY(wb.responseBody->toPlainText() == expected);
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == expected);
    }

    void aLyingLengthIsNeverTrusted()
    {
        // Announces a hundred terabytes, sends three bytes and closes.
        LocalServer::Response liar;
        // Qt sends what is still waiting to be written before it closes, so the three bytes do go
        // out.
        liar.custom = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc");
            socket->disconnectFromHost();
        };
        m_bodies->server().route("/liar", liar);
        Workbench wb;
        wb.url->setText(m_bodies->server().url(QStringLiteral("/liar")));
        QVERIFY(wb.sendAndWait());
        // The limit is judged by the announced length, before anything like it arrives. It also
        // goes before the other verdict: this body is short as well, but the status does not call
        // it incomplete.
        QCOMPARE(wb.status->text(),
                 QStringLiteral("200 %1").arg(brontel::words::overLimit(brontel::response::kMaxBodyBytes)));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        QCOMPARE(wb.history->count(), 1);
        // Its history entry is not drawn as a success either.
        QCOMPARE(wb.history->item(0)->foreground().color(), QColor(QStringLiteral("#F59E0B")));
        QVERIFY(wb.responseHeaders->toPlainText().contains(QLatin1String("Content-Length: 99999999999999")));

        // The status follows the language, both ways.
        const auto chinese = qScopeGuard([] { brontel::LanguageManager::instance().setLanguage(0); });
        wb.language->setFocus();
        // One key press down goes to the second entry, English, as a user at the keyboard would do
        // it.
        QTest::keyClick(wb.language, Qt::Key_Down);
        // No new request is sent: the status of the response already there has to be worded again.
        QCOMPARE(wb.status->text(),
                 QStringLiteral("200 Response body over the 1024.0 MB limit; stopped receiving"));
        QTest::keyClick(wb.language, Qt::Key_Up);
        QCOMPARE(wb.status->text(), QStringLiteral("200 响应体超过 1024.0 MB 上限，已停止接收"));
        // The window goes on working.
        wb.url->setText(m_bodies->server().url(QStringLiteral("/small")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
    }

    void aReplyWithoutBodyIsNotJudgedByItsLength_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("status");
        // A HEAD reply announces the length a GET would get: a 3 GB file.
        QTest::newRow("HEAD of a 3 GB file")
            << "HEAD" << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\n") << "200 OK";
        // By the rules of HTTP a 204 has no body, whatever length its header gives.
        QTest::newRow("GET, 204 with a length")
            << "GET" << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 3000000000\r\n\r\n")
            << "204 No Content";
    }

    // 3,000,000,000 bytes are well over the 1024.0 MB limit, about 1,074,000,000, so judging by
    // the header alone would give the amber message about the limit.
    void aReplyWithoutBodyIsNotJudgedByItsLength()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, head);
        QFETCH(QString, status);
        LocalServer::Response reply;
        // Only the head is written and the connection stays open. The reply has to end by the
        // rules for its method or status; waiting for the announced bytes would never end.
        reply.custom = [head](QTcpSocket* socket) { socket->write(head); };
        m_bodies->server().route("/nobody", reply);
        Workbench wb;
        wb.method->setCurrentText(method);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/nobody")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), status);
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#10B981")));
        // The size counts what came, not what was announced.
        QCOMPARE(wb.size->text(), QStringLiteral("0 B"));
        QCOMPARE(wb.history->item(0)->foreground().color(), QColor(QStringLiteral("#10B981")));
    }

    // Neither kind of head announces a length, so the limit can only be noticed by counting the
    // bytes as they arrive.
    void anEndlessBodyStopsAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("no length, closes when done")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        QTest::newRow("chunked") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
    }

    void anEndlessBodyStopsAtTheLimit()
    {
        QFETCH(QByteArray, head);
        const bool chunked = head.contains("chunked");
        // The line has 21 bytes with its line end, so 3,000 of them make a piece of 63,000 bytes.
        const QByteArray line = QByteArray("endless line of text\n").repeated(3000);
        // A chunk is its size in hex, CR LF, the data and CR LF again; for 63,000 bytes the size
        // line reads "f618".
        const QByteArray chunk =
            chunked ? QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n" : line;
        LocalServer::Response endless;
        // Bounded all the same: far beyond the limit, never reached.
        endless.custom = LocalServer::stream(head, chunk, 512 * 1024 * 1024);
        m_bodies->server().route("/endless", endless);

        // 3,145,728 bytes. That is 49 pieces of 63,000 and 58,728 bytes more, so the cut falls
        // inside a piece and not at its end.
        const qint64 limit = 3 * 1024 * 1024;
        brontel::response::setMaxBodyBytes(limit);
        // The limit holds for the whole process; setting it to 0 puts the usual one back, also
        // when a check below returns early.
        const auto restore = qScopeGuard([] { brontel::response::setMaxBodyBytes(0); });
        Workbench wb;
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/endless")));
        // The server would go on sending, so this returns in time only if the window itself ends
        // the transfer.
        QVERIFY(wb.sendAndWait(30000));
        QCOMPARE(wb.status->text(), QStringLiteral("200 %1").arg(brontel::words::overLimit(limit)));
        QCOMPARE(wb.size->text(), QStringLiteral("3.0 MB"));
        QCOMPARE(wb.history->count(), 1);
        QCOMPARE(wb.history->item(0)->foreground().color(), QColor(QStringLiteral("#F59E0B")));
        BRONTEL_WAIT_UNTIL(shown.size() == 1, 30000);
        const QString text = wb.responseBody->toPlainText();
        // The text is ASCII, one character for each byte, so its length shows that the body was
        // cut exactly at the limit.
        QCOMPARE(text.size(), limit);
        // The text starts with the first line, with no chunk size before it.
        QVERIFY(text.startsWith(QLatin1String("endless line of text\nendless")));
    }

    // Esc mid-body: what arrived is kept, shown and counted, amber in the
    // status row and in the history, in either language.
    void cancelMidBodyKeepsWhatArrived()
    {
        // Headers and 100 of 1,000 announced bytes, then nothing more.
        LocalServer::Response slow;
        // The head goes out by itself and the bytes 20 ms later, which leaves the test time to
        // watch the reply. The socket is the timer's context, so nothing is written once it is
        // gone.
        slow.custom = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            socket->flush();
            QTimer::singleShot(20, socket, [socket] { socket->write(QByteArray(100, 'x')); });
        };
        m_bodies->server().route("/slow", slow);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_bodies->server().url(QStringLiteral("/slow")));
        // Clicked without waiting for an end: the other 900 bytes never come.
        wb.send->click();
        QVERIFY(wb.isBusy());
        auto* manager = wb.widget.findChild<QNetworkAccessManager*>();
        // A QNetworkAccessManager is the parent of the replies it makes, so the running one is
        // found among its children.
        QNetworkReply* reply = manager->findChild<QNetworkReply*>();
        QVERIFY(reply);
        QSignalSpy arrived(reply, &QNetworkReply::readyRead);
        // Cancelling before the first bytes are in would test another case, one with nothing to
        // keep.
        BRONTEL_WAIT_UNTIL(!arrived.isEmpty(), 5000);
        QTest::keyClick(wb.url, Qt::Key_Escape); // cancel
        // Busy ends with the key press itself, and the status below is read without a wait too.
        QVERIFY(!wb.isBusy());
        // The 200 stays, as the head had arrived; after it come the cancel and the count of bytes.
        QCOMPARE(wb.status->text(), QStringLiteral("200 已取消 · 收到 100 B"));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        QCOMPARE(wb.size->text(), QStringLiteral("100 B"));
        // Showing the text takes its own time after the cancel, so this one is waited for.
        BRONTEL_WAIT_UNTIL(wb.responseBody->toPlainText() == QString(100, QLatin1Char('x')), 5000);
        QCOMPARE(wb.history->count(), 1);
        QCOMPARE(wb.history->item(0)->foreground().color(), QColor(QStringLiteral("#F59E0B")));
        wb.language->setCurrentIndex(1);
        QCOMPARE(wb.status->text(), QStringLiteral("200 Cancelled · 100 B received"));
        // Also needed for the tests that follow, since the language outlives this window and they
        // expect Chinese.
        wb.language->setCurrentIndex(0);
        QCOMPARE(wb.status->text(), QStringLiteral("200 已取消 · 收到 100 B"));
    }

    // A body that ends short of its announced length is never a success,
    // however the connection ended: the status row says how much came.
    void aShortBodyIsIncomplete()
    {
        LocalServer::Response shortBody;
        shortBody.body = QByteArray(200000, 'y');
        // The head announces 200,000 bytes and the connection ends after 50,000, so both numbers
        // can be looked for in the status.
        shortBody.cutAfter = 50000;
        m_bodies->server().route("/short", shortBody);
        // Repeated with a new window each time, because the end of the connection can reach the
        // client at a different moment in each run.
        for (int run = 0; run < 4; ++run) {
            Workbench wb;
            wb.url->setText(m_bodies->server().url(QStringLiteral("/short")));
            QVERIFY(wb.sendAndWait());
            // A length below the limit, so here the verdict is "incomplete", with both counts
            // grouped by thousands.
            QCOMPARE(wb.status->text(), QStringLiteral("200 不完整：收到 50,000 / 200,000 B"));
            QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
            QCOMPARE(wb.history->item(0)->foreground().color(), QColor(QStringLiteral("#F59E0B")));
            BRONTEL_WAIT_UNTIL(wb.responseBody->toPlainText().count(QLatin1Char('y')) == 50000, 5000);
            if (run == 0) {
                // The status row and the exchange page follow a switch.
                const auto page = [&wb] {
                    // Read anew on each call, since the page's text changes with the language.
                    return wb.widget.findChild<brontel::ExchangePage*>()->textView()->toPlainText();
                };
                QVERIFY2(page().contains(QStringLiteral("不完整：收到 50,000 / 200,000 B\n")),
                         qPrintable(page()));
                wb.language->setCurrentIndex(1);
                QCOMPARE(wb.status->text(), QStringLiteral("200 Incomplete: 50,000 of 200,000 B received"));
                QVERIFY2(page().contains(QStringLiteral("Incomplete: 50,000 of 200,000 B received\n")),
                         qPrintable(page()));
                // The remaining runs compare with the Chinese text, so the language has to be back
                // before the next one starts.
                wb.language->setCurrentIndex(0);
                QVERIFY(page().contains(QStringLiteral("不完整：收到 50,000 / 200,000 B\n")));
            }
        }
    }

    // Watches for text documents that pile up: each display replaces the one before, and nothing
    // of the old may stay under the window.
    void fiveLargeBodiesLeaveNoDocumentsBehind()
    {
        Workbench wb;
        // Counted once the first answer has made the pages it fills.
        qsizetype documents = 0;
        for (int i = 0; i < 5; ++i) {
            // A new spy for each round, so that the wait below is for this body and not an earlier
            // one.
            QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
            wb.url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
            QVERIFY(wb.sendAndWait());
            QVERIFY(shown.wait(30000));
            if (i == 0)
                documents = wb.widget.findChildren<QTextDocument*>().size();
        }
        // Four more bodies have been shown since the count was taken, so even one document left
        // behind in each round would show as four more.
        QCOMPARE(wb.widget.findChildren<QTextDocument*>().size(), documents);
        QVERIFY(wb.responseBody->toPlainText() == indented(m_bodies->json()));
    }

    void aSelectionMadeDuringTheDisplayStays()
    {
        Workbench wb;
        // A set size, so that the drag below covers several lines of text whatever the default
        // size is.
        wb.widget.resize(1000, 800);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QSignalSpy firstScreen(bodyView(wb), &brontel::ResponseBodyView::firstScreenShown);
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        BRONTEL_WAIT_UNTIL(!firstScreen.isEmpty(), 30000);
        QVERIFY2(shown.isEmpty(), "the display ended before the test could act");
        // The user drags over the first lines of what is on screen.
        QWidget* page = wb.responseBody->viewport();
        const QPoint from(5, 5), to(page->width() / 2, 60);
        QTest::mousePress(page, Qt::LeftButton, {}, from);
        // The event says that the left button is held, which is what makes a move a drag. It is
        // sent straight to the viewport, so the real pointer plays no part.
        QMouseEvent move(QEvent::MouseMove, to, page->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(page, &move);
        QTest::mouseRelease(page, Qt::LeftButton, {}, to);
        const QString selected = wb.responseBody->textCursor().selectedText();
        // Makes sure that the drag selected something; two empty selections would also compare
        // equal at the end.
        QVERIFY(selected.size() > 10);
        // The rest of the text must still be to come, as it is its arrival that could disturb the
        // selection.
        QVERIFY2(shown.isEmpty(), "the display ended before the test could act");
        QVERIFY(shown.wait(30000));
        // The whole body is in; the selection is what it was.
        QCOMPARE(wb.responseBody->textCursor().selectedText(), selected);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        // Compared through the clipboard, because selectedText() marks line breaks with a special
        // character and not with "\n". The drag began in the first line's corner, so the copy is
        // the start of the text.
        QVERIFY(indented(m_bodies->json()).startsWith(QGuiApplication::clipboard()->text()));
        QVERIFY(wb.responseBody->toPlainText() == indented(m_bodies->json()));
    }

    void theEndOfALongBodyIsReachedAsItIsLaidOut_data()
    {
        QTest::addColumn<bool>("thumb");
        QTest::newRow("End") << false;
        QTest::newRow("the thumb let go at the bottom") << true;
    }

    // The text is complete before its layout is. The scroll bar reaches only as far as the layout
    // has come, so a jump to the end has to be remembered and made later.
    void theEndOfALongBodyIsReachedAsItIsLaidOut()
    {
        QFETCH(bool, thumb);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        brontel::ResponseBodyView* view = bodyView(wb);
        QSignalSpy shown(view, &brontel::ResponseBodyView::shown);
        QSignalSpy laidOut(view, &brontel::ResponseBodyView::laidOut);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown.wait(30000));
        QVERIFY2(laidOut.isEmpty(), "the layout ended before the test could act");
        // End, pressed while the layout runs (or the thumb let go at the
        // bottom), does not lay the rest out at once: the view says how far
        // the layout is and that it goes to the end once it is there.
        QScrollBar* bar = wb.responseBody->verticalScrollBar();
        // The maximum grows with each part that is laid out, so a larger value below shows that
        // the layout is running.
        const int atFirst = bar->maximum();
        BRONTEL_WAIT_UNTIL(bar->maximum() > atFirst, 30000); // the layout is under way
        QVERIFY2(laidOut.isEmpty(), "the layout ended before the test could act");
        auto* note = wb.responseBody->viewport()->findChild<QLabel*>(QStringLiteral("layoutNote"));
        if (thumb) {
            // As a drag does: the thumb held, moved to the bottom of what is
            // laid out so far, and let go.
            bar->setSliderDown(true);
            bar->setSliderPosition(bar->maximum());
            // Letting go is what counts as the wish to go to the end; the position by itself is
            // only the bottom of what is laid out so far.
            bar->setSliderDown(false);
        } else {
            QTest::keyClick(wb.responseBody->viewport(), Qt::Key_End);
        }
        // Painted at once and not later, so that a layout forced by painting would be caught by
        // the next check.
        wb.responseBody->viewport()->repaint();
        QVERIFY2(!static_cast<brontel::ResponseTextEdit*>(wb.responseBody)->isLaidOut(),
                 "End laid the whole text out at once");
        QVERIFY(note->isVisible());
        // How far the layout has come depends on the machine, so any number is taken for the
        // percentage; the rest of the wording is fixed.
        QVERIFY2(QRegularExpression(QStringLiteral("^正在排版… \\d+%，排到后就跳过去$"))
                     .match(note->text())
                     .hasMatch(),
                 qPrintable(note->text()));
        QVERIFY(laidOut.wait(180000)); // minutes in a sanitizer build
        // Then the last line, with no second key press, and the note gone.
        QCOMPARE(bar->value(), bar->maximum());
        // The text at a point 5 pixels above the lower edge must belong to the last block: the bar
        // being at its maximum does not by itself say which line is seen.
        const QTextCursor last =
            wb.responseBody->cursorForPosition(QPoint(0, wb.responseBody->viewport()->height() - 5));
        QCOMPARE(last.block(), wb.responseBody->document()->lastBlock());
        QVERIFY(!note->isVisible());
        QVERIFY(wb.responseBody->toPlainText() == indented(m_bodies->json()));
    }

    // End on a 10 MB indented body, as it is laid out or once it is: the
    // very last line ends on screen, at the bottom.
    void endOnALongBodyLandsOnTheLastLine_data()
    {
        QTest::addColumn<bool>("whileLayingOut");
        // Only looked at when whileLayingOut is true; the last row waits for the layout and
        // presses End afterwards.
        QTest::addColumn<bool>("beforeShown");
        QTest::newRow("while its top is shown") << true << true;
        QTest::newRow("while it is laid out") << true << false;
        QTest::newRow("once it is laid out") << false << false;
    }

    // One key press in each row, at three different moments, and the same checks at the end.
    void endOnALongBodyLandsOnTheLastLine()
    {
        QFETCH(bool, whileLayingOut);
        QFETCH(bool, beforeShown);
        testsupport::LocalServer server;
        testsupport::LocalServer::Response json;
        json.headers = {{"Content-Type", "application/json"}};
        json.body = testsupport::records(10 * 1024 * 1024);
        server.route("/ten.json", json);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        QSignalSpy laidOut(bodyView(wb), &brontel::ResponseBodyView::laidOut);
        wb.url->setText(server.url(QStringLiteral("/ten.json")));
        QVERIFY(wb.sendAndWait());
        if (beforeShown) {
            // Some text is there but shown has not come, so End is pressed while the view holds
            // only the top of the body.
            BRONTEL_WAIT_UNTIL(!wb.responseBody->toPlainText().isEmpty(), 60000);
            QVERIFY2(shown.isEmpty(), "the display ended before the test could act");
            QTest::keyClick(wb.responseBody->viewport(), Qt::Key_End);
        } else if (whileLayingOut) {
            // wait() sees only signals that come after it is called, so one that came during the
            // send is looked for first. The same goes for laidOut below.
            QVERIFY(shown.count() == 1 || shown.wait(60000));
            QVERIFY2(laidOut.isEmpty(), "the layout ended before the test could act");
            QTest::keyClick(wb.responseBody->viewport(), Qt::Key_End);
        }
        QVERIFY(laidOut.count() == 1 || laidOut.wait(180000));
        if (!whileLayingOut)
            QTest::keyClick(wb.responseBody->viewport(), Qt::Key_End);
        // Gives scrolling that is still queued time to happen before the bar is read.
        QTest::qWait(100);
        QScrollBar* bar = wb.responseBody->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        const QTextCursor last =
            wb.responseBody->cursorForPosition(QPoint(0, wb.responseBody->viewport()->height() - 5));
        QCOMPARE(last.blockNumber(), wb.responseBody->document()->lastBlock().blockNumber());
    }

    // Ctrl+End and Ctrl+Home with the focus in the URL field go to the
    // response's bottom and top (a line has none of its own); the URL's
    // text stays as it is.
    void ctrlEndInTheUrlFieldGoesToTheResponsesEnd()
    {
        testsupport::LocalServer server;
        testsupport::LocalServer::Response json;
        json.headers = {{"Content-Type", "application/json"}};
        // 256 KB of records, indented: more than a window can show, yet quickly laid out.
        json.body = testsupport::records(256 * 1024);
        server.route("/some.json", json);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QSignalSpy laidOut(bodyView(wb), &brontel::ResponseBodyView::laidOut);
        wb.url->setText(server.url(QStringLiteral("/some.json")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(laidOut.count() == 1 || laidOut.wait(60000));
        QScrollBar* bar = wb.responseBody->verticalScrollBar();
        // Without something to scroll, the top and the bottom would be the same value and the
        // checks below would say nothing.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_End, Qt::ControlModifier);
        // Waited for, since the way to the bottom need not be done within the key press; the way
        // back to the top is checked at once.
        BRONTEL_WAIT_UNTIL(bar->value() == bar->maximum(), 5000);
        QCOMPARE(wb.url->text(), server.url(QStringLiteral("/some.json")));
        QTest::keyClick(wb.url, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
    }

    void closingTheWindowDuringDisplay()
    {
        // Held by pointer, so that the window can be destroyed in the middle of the test.
        auto wb = std::make_unique<Workbench>();
        wb->widget.show();
        wb->url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
        QSignalSpy firstScreen(bodyView(*wb), &brontel::ResponseBodyView::firstScreenShown);
        QSignalSpy shown(bodyView(*wb), &brontel::ResponseBodyView::shown);
        QVERIFY(wb->sendAndWait());
        BRONTEL_WAIT_UNTIL(!firstScreen.isEmpty(), 30000);
        // The worker must still have something to deliver when the window goes, otherwise closing
        // it would be an ordinary close.
        QVERIFY2(shown.isEmpty() && bodyView(*wb)->isShowing(),
                 "the display ended before the test could act");
        wb->widget.close();
        // Destroyed and not just hidden, with the worker still running; what it posts later must
        // not reach an object that is gone.
        wb.reset();
        // Whatever the outdated worker still posts finds no window.
        QVERIFY(testsupport::waitForWorkers(30000));
        QCoreApplication::processEvents();
        // A new window in the same process has to work as usual after the broken-off display.
        Workbench next;
        next.url->setText(m_bodies->server().url(QStringLiteral("/small")));
        QVERIFY(next.sendAndWait());
        QCOMPARE(next.responseBody->toPlainText(), QStringLiteral("small answer"));
    }
};

// The tests need windows, a clipboard and an event loop, so a full application object is made.
QTEST_MAIN(TestResponseDisplay)
#include "tst_response_display.moc"
