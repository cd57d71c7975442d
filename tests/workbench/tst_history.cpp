// The history panel: recording, replay, the context menu, renaming, clearing,
// and the menu and dialog running while replies keep arriving.
#include "LocalServer.h"
#include "Modal.h"
#include "Wait.h"
#include "Workbench.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

// Runs a real Workbench window against a local server and checks what its history list shows and
// does. Each test builds its own Workbench, while the server is shared: initTestCase creates it,
// and Qt Test runs that slot before the tests. Entries are made by sending requests and waiting
// for them, then replayed by a click or changed through the context menu. A menu or dialog holds
// up the call that opens it, so its handler is registered with onNextModal first and acts from
// inside while it is open. Results are then read from the list's texts, fonts and colours and from
// the editors.
class TestHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalServer> m_server;

    // All these addresses reach the one route registered as "/echo"; the number only makes each
    // entry's text different, so a test can tell which request stands in which row.
    QString url(int n) const { return m_server->url(QStringLiteral("/echo?n=%1").arg(n)); }

    // Changes nothing but the URL, so method, headers and parameters stay as the window has them.
    // A failing QVERIFY returns from this helper only: the test is marked as failed, but its
    // caller carries on with the next line.
    void sendTo(Workbench& wb, int n)
    {
        wb.url->setText(url(n));
        QVERIFY(wb.sendAndWait());
    }

    static QStringList texts(const Workbench& wb)
    {
        // Read from the top row down, so a comparison with an expected list checks the order as
        // well as the texts.
        QStringList out;
        for (int i = 0; i < wb.history->count(); ++i)
            out << wb.history->item(i)->text();
        return out;
    }

    // Right-clicks the history list at `at` as a user does: the press
    // selects the entry under the pointer, then the menu is asked for.
    static void rightClickAt(Workbench& wb, QPoint at)
    {
        // The events go to the viewport, not to the list widget, because visualItemRect() gives
        // its rectangles in viewport coordinates.
        QWidget* viewport = wb.history->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        // sendEvent() delivers at once and returns when the handling is over. Tests rely on this:
        // right after the call they read what their menu handler stored in local variables.
        QApplication::sendEvent(viewport, &event);
    }

    static void openMenuFor(Workbench& wb, int row)
    {
        // The item rectangles are only dependable once the window has been laid out, so it is
        // shown and waited for the first time; later calls find it visible and go straight on.
        if (!wb.widget.isVisible()) {
            wb.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        }
        rightClickAt(wb, wb.history->visualItemRect(wb.history->item(row)).center());
    }

    // Pins or unpins entry `row` through its menu.
    static void togglePinOf(Workbench& wb, int row)
    {
        // Bold type is how a pinned entry is recognised here. It is read before the menu opens,
        // and captured by value, because it decides which of the two labels the menu should be
        // offering.
        const bool pinned = wb.history->item(row)->font().bold();
        testsupport::onNextModal<QMenu>([pinned](QMenu* menu) {
            choose(menu, pinned ? QStringLiteral("取消固定") : QStringLiteral("固定"));
        });
        openMenuFor(wb, row);
    }

    // Picks the menu entry with that text the way a user does: select it, press Return.
    static void choose(QMenu* menu, const QString& text)
    {
        // The text must match in full, so a changed label, even one that lost its "…", ends in the
        // failure below. Separators are actions too, with an empty text, and are passed over.
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>();
        LocalServer::Response ok;
        ok.body = "{\"ok\": true}";
        m_server->route("/echo", ok);
    }

    void fiveRequestsNewestFirst()
    {
        Workbench wb;
        for (int n = 1; n <= 5; ++n)
            sendTo(wb, n);
        QStringList expected;
        for (int n = 5; n >= 1; --n)
            expected << QStringLiteral("[200] GET ") + url(n);
        QCOMPARE(texts(wb), expected);
        const QListWidgetItem* item = wb.history->item(0);
        QCOMPARE(item->foreground().color(), QColor::fromString("#10B981"));
        // Compared with the default font's weight and not with a fixed one, so the check holds
        // wherever the application font isn't of normal weight.
        QCOMPARE(item->font().weight(), QFont().weight());
        QCOMPARE(item->toolTip(), expected.first()); // the whole line, which the list may cut
        QVERIFY(item->icon().isNull());
    }

    void replayRestoresEveryEditor()
    {
        Workbench wb;
        wb.fill(QStringLiteral("PATCH"), url(1), QStringLiteral("X-A: 1\nX-B: 2"),
                QStringLiteral("{\"v\": \"é\"}"));
        wb.setCell(0, 0, QStringLiteral("a"));
        wb.setCell(0, 1, QStringLiteral("1"));
        wb.find<QPushButton>("addParamButton")->click();
        wb.setCell(1, 0, QStringLiteral("b"));
        // A value with its own "=" checks that name and value stay apart: the query text reads
        // a=1&b=x=y, and the second row has to come back as "b" and "x=y".
        wb.setCell(1, 1, QStringLiteral("x=y"));
        QVERIFY(wb.sendAndWait());
        const QString shownBody = wb.responseBody->toPlainText();

        // Everything changed, then the entry clicked.
        wb.fill(QStringLiteral("GET"), QStringLiteral("http://elsewhere/"), QString(), QString());
        // The extra row and the ticked box test opposite things: the rows must be replaced by the
        // entry's two, while the SSL box must stay as the user left it.
        wb.find<QPushButton>("addParamButton")->click();
        wb.ssl->setChecked(true);
        const int requestsBefore = int(m_server->requests.size());
        // Emits the list's signal directly, which needs neither a visible window nor item
        // positions. The next test clicks with the mouse instead.
        wb.history->itemClicked(wb.history->item(0));

        QCOMPARE(wb.method->currentText(), QStringLiteral("PATCH"));
        QVERIFY(wb.body->isEnabled());
        QCOMPARE(wb.url->text(), url(1));
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("X-A: 1\nX-B: 2"));
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("{\"v\": \"é\"}"));
        QCOMPARE(wb.params->rowCount(), 2);
        QCOMPARE(wb.params->item(1, 0)->text(), QStringLiteral("b"));
        QCOMPARE(wb.params->item(1, 1)->text(), QStringLiteral("x=y"));
        QCOMPARE(wb.typeSelector(1)->currentText(), QStringLiteral("Text"));
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("a=1&b=x=y"));
        // Nothing sent, the SSL box and the response untouched.
        QCOMPARE(m_server->requests.size(), requestsBefore);
        QVERIFY(wb.ssl->isChecked());
        QCOMPARE(wb.responseBody->toPlainText(), shownBody);
        QCOMPARE(wb.history->count(), 1);
    }

    // A click on an entry (a real one) shows that entry's own answer as it
    // kept it (it left another request's answer under "就绪"): status, time,
    // size, headers and body; a body beyond what the entry keeps shows its
    // first part, its whole size, and a note saying so.
    void replayShowsTheEntrysOwnAnswer()
    {
        LocalServer::Response failing;
        failing.status = 500;
        failing.reason = "Internal Server Error";
        failing.headers = {{"X-Which", "failing"}};
        failing.body = "boom";
        m_server->route("/failing", failing);
        LocalServer::Response large;
        // 2 * 1024 * 1024 bytes, shown as "2.0 MB", is twice the 1.0 MB named in the note below,
        // so this entry's body is cut while "boom" is kept whole.
        large.body = QByteArray(2 * 1024 * 1024, 'L');
        m_server->route("/large", large);
        Workbench wb;
        // The window must be on screen: the clicks aim at item rectangles, and isVisible() is
        // false for any label in a hidden window, so the checks on the note would mean nothing.
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server->url(QStringLiteral("/failing")));
        QVERIFY(wb.sendAndWait());
        // The time is measured and can't be predicted, so it is noted now, before the next request
        // replaces it in the window.
        const QString failingTime = wb.time->text();
        wb.url->setText(m_server->url(QStringLiteral("/large")));
        QVERIFY(wb.sendAndWait());
        wb.url->setText(url(2));
        QVERIFY(wb.sendAndWait());
        QListWidget* list = wb.history;
        const auto click = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        };
        // Newest first, the rows are 0 for /echo, 1 for /large and 2 for /failing. Going from the
        // oldest up shows a whole body, then a cut one, then a whole one again.
        click(2);
        QCOMPARE(wb.url->text(), m_server->url(QStringLiteral("/failing")));
        QCOMPARE(wb.status->text(), QStringLiteral("500 Internal Server Error"));
        QCOMPARE(wb.time->text(), failingTime);
        QCOMPARE(wb.size->text(), QStringLiteral("4 B"));
        // Status, time and size are compared right after the click, but the body is waited for,
        // since its text may arrive later.
        BRONTEL_WAIT_UNTIL(wb.responseBody->toPlainText().startsWith(QStringLiteral("boom")), 5000);
        QVERIFY(wb.responseHeaders->toPlainText().contains(QStringLiteral("X-Which: failing")));
        // Despite its object name, this is the label in which the note about a cut body is
        // expected.
        auto* note = wb.find<QLabel>("unsentHeadersLabel");
        QVERIFY(!note->isVisible());

        click(1);
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(wb.size->text(), QStringLiteral("2.0 MB"));
        BRONTEL_WAIT_UNTIL(!wb.responseBody->toPlainText().isEmpty(), 10000);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("历史只保存了响应体的前 1.0 MB（共 2.0 MB）"));

        // A whole body again: the note goes.
        click(0);
        QVERIFY(!note->isVisible());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
    }

    // Parameter rows come back as they were typed, whatever the query text
    // made of them: a typed "%26" is not turned into "&".
    void replayGivesTheRowsAsTyped()
    {
        Workbench wb;
        wb.fill(QStringLiteral("GET"), url(1));
        // Each row holds something with a meaning in query text: a percent escape, an "&" inside a
        // value, an "=" inside a name. Rows rebuilt by splitting that text could come back
        // different, such as "a&b" falling into two.
        const QList<QPair<QString, QString>> typed = {{QStringLiteral("enc"), QStringLiteral("%26")},
                                                      {QStringLiteral("amp"), QStringLiteral("a&b")},
                                                      {QStringLiteral("k=%2B"), QStringLiteral("x y")}};
        for (int row = 0; row < typed.size(); ++row) {
            // The table starts with one row, so the button is needed only from the second pair on.
            if (row > 0)
                wb.find<QPushButton>("addParamButton")->click();
            wb.setCell(row, 0, typed.at(row).first);
            wb.setCell(row, 1, typed.at(row).second);
        }
        const QString query = wb.query->toPlainText();
        QVERIFY(wb.sendAndWait());
        // Without this change the rows would match even if the click did nothing.
        wb.setCell(0, 1, QStringLiteral("changed"));
        wb.history->itemClicked(wb.history->item(0));
        QCOMPARE(wb.params->rowCount(), typed.size());
        for (int row = 0; row < typed.size(); ++row) {
            QCOMPARE(wb.params->item(row, 0)->text(), typed.at(row).first);
            QCOMPARE(wb.params->item(row, 1)->text(), typed.at(row).second);
        }
        QCOMPARE(wb.query->toPlainText(), query);
    }

    void replayOfEmptyQueryLeavesOneEmptyRow()
    {
        Workbench wb;
        sendTo(wb, 1);
        wb.setCell(0, 0, QStringLiteral("k"));
        wb.find<QPushButton>("addParamButton")->click();
        wb.typeSelector(1)->setCurrentText(QStringLiteral("File"));
        // Neither the filled first row nor the added File row belongs to the entry, which was sent
        // without parameters. What must remain is a single blank row, not an empty table.
        wb.history->itemClicked(wb.history->item(0));
        QCOMPARE(wb.params->rowCount(), 1);
        QCOMPARE(wb.params->item(0, 0)->text(), QString());
        QCOMPARE(wb.params->item(0, 1)->text(), QString());
        QVERIFY(!wb.params->cellWidget(0, 1));
        QCOMPARE(wb.query->toPlainText(), QString());
    }

    void pinAndUnpinThroughTheMenu()
    {
        Workbench wb;
        for (int n = 1; n <= 3; ++n)
            sendTo(wb, n); // list: 3, 2, 1
        QStringList menuTexts;
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            for (QAction* action : menu->actions())
                menuTexts << action->text();
            choose(menu, QStringLiteral("固定"));
        });
        // Row 1 is entry 2, in the middle of 3, 2, 1, so its move to the top can be seen.
        openMenuFor(wb, 1);
        // The empty string in the expected list is the separator, an action without text.
        QCOMPARE(menuTexts, (QStringList{QStringLiteral("重命名"), QStringLiteral("固定"), QString(),
                                         QStringLiteral("导出为 HAR…"), QStringLiteral("全部导出为 HAR…"),
                                         QStringLiteral("导入 HAR…")}));
        QCOMPARE(texts(wb).first(), QStringLiteral("[200] GET ") + url(2));
        QCOMPARE(wb.history->item(0)->foreground().color(), QColor::fromString("#F59E0B"));
        QCOMPARE(wb.history->item(0)->font().weight(), QFont::Bold);

        // The second handler appends to the same list, so the first menu's texts have to go.
        menuTexts.clear();
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            for (QAction* action : menu->actions())
                menuTexts << action->text();
            choose(menu, QStringLiteral("取消固定"));
        });
        openMenuFor(wb, 0);
        QCOMPARE(menuTexts.value(1), QStringLiteral("取消固定"));
        // Once unpinned, entry 2 stays on top and does not return to its place between 3 and 1;
        // only its colour and the menu label change back.
        QCOMPARE(texts(wb).first(), QStringLiteral("[200] GET ") + url(2));
        QCOMPARE(wb.history->item(0)->foreground().color(), QColor::fromString("#10B981"));
    }

    void renameThroughTheDialog()
    {
        Workbench wb;
        sendTo(wb, 1);
        sendTo(wb, 2);
        QString proposed;
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            // The dialog's handler is registered inside the menu's, before choose(), because
            // picking the entry is what opens the dialog.
            testsupport::onNextModal<QInputDialog>([&](QInputDialog* dialog) {
                proposed = dialog->textValue();
                QCOMPARE(dialog->windowTitle(), QStringLiteral("重命名"));
                QCOMPARE(dialog->labelText(), QStringLiteral("名称:"));
                // The outer spaces must be trimmed off: the list is expected to show "first one".
                dialog->setTextValue(QStringLiteral("  first one  "));
                dialog->accept();
            });
            choose(menu, QStringLiteral("重命名"));
        });
        openMenuFor(wb, 1);
        // An entry without a name proposes its URL, without the status and method that the list
        // shows. Once named, it proposes the name, as the loop below checks.
        QCOMPARE(proposed, url(1));
        // Pinned in place: bold, amber, the name form, not moved.
        QCOMPARE(texts(wb),
                 (QStringList{QStringLiteral("[200] GET ") + url(2), QStringLiteral("❍ [200] first one")}));
        QCOMPARE(wb.history->item(1)->font().weight(), QFont::Bold);
        QCOMPARE(wb.history->item(1)->foreground().color(), QColor::fromString("#F59E0B"));

        // A blank answer, or a cancelled dialog, changes nothing.
        for (bool cancel : {false, true}) {
            // The first pass accepts a text of three spaces, the second rejects the dialog with
            // the same text in it. The entry is still in row 1 both times, since renaming didn't
            // move it.
            testsupport::onNextModal<QMenu>([&](QMenu* menu) {
                testsupport::onNextModal<QInputDialog>([&](QInputDialog* dialog) {
                    proposed = dialog->textValue();
                    dialog->setTextValue(QStringLiteral("   "));
                    cancel ? dialog->reject() : dialog->accept();
                });
                choose(menu, QStringLiteral("重命名"));
            });
            openMenuFor(wb, 1);
            QCOMPARE(proposed, QStringLiteral("first one"));
            QCOMPARE(texts(wb).value(1), QStringLiteral("❍ [200] first one"));
        }

        // The next finished request moves it into the pinned group.
        sendTo(wb, 3);
        QCOMPARE(texts(wb),
                 (QStringList{QStringLiteral("❍ [200] first one"), QStringLiteral("[200] GET ") + url(3),
                              QStringLiteral("[200] GET ") + url(2)}));
    }

    void menuActsOnItsEntryWhileRepliesArrive()
    {
        Workbench wb;
        sendTo(wb, 1);
        sendTo(wb, 2); // list: 2, 1
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            // A request finishes while the menu is open: entry 1 moves down a row.
            sendTo(wb, 3);
            choose(menu, QStringLiteral("固定"));
        });
        openMenuFor(wb, 1);
        // Request 3 turned the list from 2, 1 into 3, 2, 1, so row 1, where the menu was opened,
        // now holds entry 2. Acting on the remembered row would pin 2; entry 1 must be the one
        // that goes to the top.
        QCOMPARE(texts(wb).first(), QStringLiteral("[200] GET ") + url(1));
        QVERIFY(wb.history->item(0)->font().bold());
    }

    void renameActsOnItsEntryWhileRepliesArrive()
    {
        Workbench wb;
        sendTo(wb, 1);
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            testsupport::onNextModal<QInputDialog>([&](QInputDialog* dialog) {
                sendTo(wb, 2);
                dialog->setTextValue(QStringLiteral("named"));
                dialog->accept();
            });
            choose(menu, QStringLiteral("重命名"));
        });
        openMenuFor(wb, 0);
        // Request 2 took row 0 while the dialog was open, so the name must follow entry 1 down to
        // row 1. It stays there, as renaming pins an entry without moving it.
        QCOMPARE(texts(wb),
                 (QStringList{QStringLiteral("[200] GET ") + url(2), QStringLiteral("❍ [200] named")}));
    }

    void entryGoneWhileMenuOpenDoesNothing()
    {
        Workbench wb;
        sendTo(wb, 1);
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            // Clearing removes entry 1, which isn't pinned, and request 2 then fills the same row
            // 0. The choice must not pin this newcomer in place of the entry the menu was opened
            // for.
            wb.find<QPushButton>("clearHistoryButton")->click();
            sendTo(wb, 2);
            choose(menu, QStringLiteral("固定"));
        });
        openMenuFor(wb, 0);
        QCOMPARE(texts(wb), QStringList{QStringLiteral("[200] GET ") + url(2)});
        QVERIFY(!wb.history->item(0)->font().bold());
    }

    // A right click beside the entries offers only what needs no entry:
    // the archive's import, and its export once there is history.
    void theMenuBesideTheEntriesNamesNoEntry()
    {
        Workbench wb;
        QStringList menuTexts;
        // Starts as true so that the final check passes only if the handler really found the
        // export action, and found it disabled.
        bool exportEnabled = true;
        testsupport::onNextModal<QMenu>([&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                menuTexts << action->text();
                if (action->text() == QStringLiteral("全部导出为 HAR…"))
                    exportEnabled = action->isEnabled();
            }
            menu->close();
        });
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // Nothing has been sent, so the list is empty and any point in it lies beside the entries.
        // openMenuFor can't be used, as it needs an item to aim at.
        rightClickAt(wb, QPoint(10, 10));
        QCOMPARE(menuTexts, (QStringList{QStringLiteral("全部导出为 HAR…"), QStringLiteral("导入 HAR…")}));
        QVERIFY(!exportEnabled);
    }

    void clearKeepsPinned()
    {
        Workbench wb;
        for (int n = 1; n <= 4; ++n)
            sendTo(wb, n);  // 4, 3, 2, 1
        togglePinOf(wb, 2); // pins 2
        // Pinning 2 moved it to the top, giving 2, 4, 3, 1, so row 3 still holds entry 1. Pinned,
        // it joins the group below 2, hence the order 2, 1 after clearing.
        togglePinOf(wb, 3); // pins 1
        wb.find<QPushButton>("clearHistoryButton")->click();
        QCOMPARE(texts(wb),
                 (QStringList{QStringLiteral("[200] GET ") + url(2), QStringLiteral("[200] GET ") + url(1)}));
        // Unpinning the first moves it below the other pinned one: unpin the first twice.
        togglePinOf(wb, 0);
        // The list is now 1, 2 with only entry 1 pinned, so the same row means another entry. Had
        // entry 2 stayed on top, this call would pin it again and the last clear would leave
        // entries behind.
        togglePinOf(wb, 0);
        wb.find<QPushButton>("clearHistoryButton")->click();
        QCOMPARE(wb.history->count(), 0);
    }
};

// Supplies main() and runs the private slots as tests. The include after it is needed because a
// Q_OBJECT class declared in a .cpp file gets its generated code from the .moc file.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
