// The whole window switched to English through its selector, and back.
#include "HttpBin.h"
#include "LocalServer.h"
#include "Modal.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "gui/ads/AdBanner.h"
#include "gui/response/ExchangePage.h"
#include "gui/response/ResponseTextEdit.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using testsupport::Workbench;

// Drives a complete workbench window and compares its texts in Chinese (language 0) and in English
// (language 1), before and after a switch. The language lives in one manager shared by the whole
// process, so init() puts it back to Chinese before each test builds its window. Small readers
// take the texts from the live widgets; menus and dialogs are read by a handler that has to be
// registered before the event that opens them. Tests that need a response or a pending request
// send it to a local server, and a refused connection supplies the error texts.
class TestWorkbenchLanguage : public QObject
{
    Q_OBJECT

    struct Texts
    {
        // read() fills these by position. All are QString, so a changed order here still compiles
        // and puts texts under the wrong names unless the list in read() changes with it.
        QString title, header, send, clear, history, hint, urlPlaceholder, copy, add, remove;
    };

    // Takes a snapshot by value, so an earlier one stays as it was after a switch. Most widgets
    // are found by object name; the history's title and hint are the first and second QLabel under
    // the list's parent, so a label inserted before them shifts both. value() gives a null pointer
    // when there are too few labels, so both must exist before the call.
    static Texts read(Workbench& wb)
    {
        return {wb.widget.windowTitle(),
                wb.find<QLabel>("headerTitle")->text(),
                wb.send->text(),
                wb.find<QPushButton>("clearHistoryButton")->text(),
                wb.history->parentWidget()->findChildren<QLabel*>().value(0)->text(),
                wb.history->parentWidget()->findChildren<QLabel*>().value(1)->text(),
                wb.url->placeholderText(),
                wb.find<QPushButton>("copyResponseButton")->text(),
                wb.find<QPushButton>("addParamButton")->text(),
                wb.find<QPushButton>("removeParamButton")->text()};
    }

    // The request tabs come first and the response tabs after them in one list, which is the order
    // the expected lists are written in.
    static QStringList tabTitles(Workbench& wb)
    {
        QStringList titles;
        for (int i = 0; i < wb.requestTabs->count(); ++i)
            titles << wb.requestTabs->tabText(i);
        for (int i = 0; i < wb.responseTabs->count(); ++i)
            titles << wb.responseTabs->tabText(i);
        return titles;
    }

    // The texts of the menu a right-click on `viewport` at `at` opens.
    static QStringList contextMenuOf(QWidget* viewport, QPoint at, int choose = -1)
    {
        QStringList texts;
        bool done = false;
        // Registered before the click, because a menu that runs its own event loop keeps
        // sendEvent() below from returning until it is closed. The handler writes into this
        // function's locals by reference, hence the wait for done before the texts are returned.
        testsupport::onNextModal<QMenu>([&texts, &done, choose](QMenu* menu) {
            // Set before the menu is worked: the Return key below may start an action that opens a
            // dialog of its own.
            done = true;
            QList<QAction*> actions;
            for (QAction* action : menu->actions()) {
                // Separators are left out of both lists, so `choose` counts the entries with a
                // text: 1 in the history's menu is Pin, wherever the dividing lines are.
                if (!action->isSeparator()) {
                    texts << action->text();
                    actions << action;
                }
            }
            // With the default of -1 the menu is read and closed, and no action is triggered.
            if (choose >= 0) {
                // Return triggers the active action, so the entry has to be made active first.
                menu->setActiveAction(actions.value(choose));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        // The context menu event is built by hand, with the point in viewport coordinates and
        // again in screen coordinates, where a menu is placed.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        // A text view's menu pops up without waiting; the history's waits.
        testsupport::waitUntil([&done] { return done; }, 5000);
        return texts;
    }

    // The buttons of the rename dialog, opened from the first history entry.
    static QStringList renameButtons(Workbench& wb)
    {
        QStringList texts;
        bool done = false;
        // Registered before contextMenuOf() registers its own handler, since choosing Rename can
        // open the dialog while that call is still running. Two handlers are then waiting, one
        // asking for a QInputDialog and the other for a QMenu.
        testsupport::onNextModal<QInputDialog>([&texts, &done](QInputDialog* dialog) {
            done = true;
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                texts << button->text();
            // Rejected, so no new name is accepted and the entry can be used again after a switch.
            dialog->reject();
        });
        // Entry 0 of the menu is Rename. The history needs at least one entry here, so callers
        // have a request sent first.
        contextMenuOf(wb.history->viewport(), wb.history->visualItemRect(wb.history->item(0)).center(), 0);
        testsupport::waitUntil([&done] { return done; }, 5000);
        return texts;
    }

private slots:
    // QTest runs this before every test function. Several tests end in English, and without the
    // reset the next window would start in it.
    void init() { brontel::LanguageManager::instance().setLanguage(0); }

    // Covers texts that don't come from the workbench's own labels: the copy and select entries of
    // a text view, the buttons of a standard dialog, and the error of a failed request. The
    // language goes from Chinese to English, back, and to English once more.
    void toolkitTextsFollowTheLanguage()
    {
        testsupport::LocalServer server;
        testsupport::LocalServer::Response ok;
        ok.body = "fine";
        server.route("/ok", ok);
        Workbench wb;
        wb.widget.show();
        // Focus, key presses and popups are used below, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(server.url(QStringLiteral("/ok")));
        // This one request gives the body view its text and the history the entry that
        // renameButtons() opens.
        QVERIFY(wb.sendAndWait());

        const QPoint inBody(20, 10);
        // The tab divides an entry's label from its shortcut and the ampersand marks the access
        // key; both are part of the action's text and so of the comparison.
        const QStringList chineseMenu = {QStringLiteral("复制(&C)\tCtrl+C"), QStringLiteral("全选\tCtrl+A"),
                                         QStringLiteral("保存响应…")};
        const QStringList chineseButtons = {QStringLiteral("确定"), QStringLiteral("取消")};
        QCOMPARE(contextMenuOf(wb.responseBody->viewport(), inBody), chineseMenu);
        QCOMPARE(renameButtons(wb), chineseButtons);

        wb.language->setFocus();
        // Down moves a focused combo box to its next entry, here from 0 to 1, as a user at the
        // keyboard would; Up goes back to 0.
        QTest::keyClick(wb.language, Qt::Key_Down);
        QCOMPARE(contextMenuOf(wb.responseBody->viewport(), inBody),
                 (QStringList{QStringLiteral("&Copy\tCtrl+C"), QStringLiteral("Select All\tCtrl+A"),
                              QStringLiteral("Save Response…")}));
        QCOMPARE(renameButtons(wb), (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

        // The network layer's messages too.
        wb.url->setText(QStringLiteral("http://127.0.0.1:%1/").arg(testsupport::freePort()));
        // sendAndWait() counts a refused connection as a finished request, so true here says
        // nothing about success.
        QVERIFY(wb.sendAndWait());
        const QString english = wb.status->text();
        // With no HTTP answer there is no status code, and the row shows 0 before the error's
        // words.
        QVERIFY2(english == QLatin1String("0 Connection refused"), qPrintable(english));

        // Finds the page and reads its text anew at each call, so a call after a switch can't
        // return words kept from before it.
        const auto exchangeText = [&wb] {
            return wb.widget.findChild<brontel::ExchangePage*>()->textView()->toPlainText();
        };
        QVERIFY2(exchangeText().contains(QStringLiteral("Connection refused")), qPrintable(exchangeText()));

        // A switch words the failure shown again, in the status row and on
        // the exchange page, and back.
        QTest::keyClick(wb.language, Qt::Key_Up);
        QCOMPARE(contextMenuOf(wb.responseBody->viewport(), inBody), chineseMenu);
        QCOMPARE(renameButtons(wb), chineseButtons);
        QCOMPARE(wb.status->text(), QStringLiteral("0 连接被拒绝"));
        QVERIFY2(exchangeText().contains(QStringLiteral("连接被拒绝")), qPrintable(exchangeText()));
        // The failure above was reported in English and then reworded. This one is reported while
        // Chinese is shown, so the next switch tests the other direction.
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("0 连接被拒绝"));
        QTest::keyClick(wb.language, Qt::Key_Down);
        QCOMPARE(wb.status->text(), QStringLiteral("0 Connection refused"));
        // Checks for absence, which also catches Chinese words left standing beside the English
        // ones.
        QVERIFY2(!exchangeText().contains(QStringLiteral("连接被拒绝")), qPrintable(exchangeText()));
    }

    // Takes a Chinese snapshot, switches, compares with English literals, switches back and
    // compares with the snapshot. The window isn't shown: setCurrentIndex() reports the change
    // without focus or key presses.
    void switchToEnglishAndBack()
    {
        Workbench wb;
        QCOMPARE(wb.language->count(), 2);
        QCOMPARE(wb.language->itemText(0), QStringLiteral("中文"));
        // The entry carries 1 as its data, the number setLanguage() takes for English.
        QCOMPARE(wb.language->itemData(1).toInt(), 1);
        QCOMPARE(wb.language->width(), 80);
        QCOMPARE(wb.language->currentIndex(), 0);
        // The page tabs keep their English names in both languages; the
        // options and exchange pages' are worded in each.
        const QStringList tabs = {QStringLiteral("Params"), QStringLiteral("Headers"), QStringLiteral("Body"),
                                  QStringLiteral("选项"),   QStringLiteral("Body"),    QStringLiteral("Headers"),
                                  QStringLiteral("交换")};
        // The two titles are replaced by position, 3 and last, because "Body" and "Headers" each
        // occur twice in the list.
        QStringList englishTabs = tabs;
        englishTabs[3] = QStringLiteral("Options");
        englishTabs.last() = QStringLiteral("Exchange");
        QCOMPARE(tabTitles(wb), tabs);

        const Texts chinese = read(wb);
        QCOMPARE(chinese.history, QStringLiteral("请求历史"));
        QCOMPARE(chinese.hint, QStringLiteral("右键条目可重命名/固定"));

        // The change is handled inside this call, so the texts can be read on the next line
        // without waiting.
        wb.language->setCurrentIndex(1);
        const Texts english = read(wb);
        QCOMPARE(english.title, QStringLiteral("HTTP Debug Tool"));
        QCOMPARE(english.header, QStringLiteral("HTTP Debug Tool"));
        QCOMPARE(english.send, QStringLiteral("Send"));
        QCOMPARE(english.clear, QStringLiteral("Clear"));
        QCOMPARE(english.history, QStringLiteral("History"));
        QCOMPARE(english.hint, QStringLiteral("Right-click to rename/pin"));
        QCOMPARE(english.urlPlaceholder, QStringLiteral("Enter URL..."));
        QCOMPARE(english.copy, QStringLiteral("Copy Response"));
        QCOMPARE(english.add, QStringLiteral("+ Add Param"));
        QCOMPARE(english.remove, QStringLiteral("- Remove"));
        QCOMPARE(tabTitles(wb), englishTabs);
        // No request has been sent in this window, so the status row still holds its idle text.
        QCOMPARE(wb.status->text(), QStringLiteral("Ready"));
        QCOMPARE(wb.find<QPushButton>("docButton")->text(), QStringLiteral("📖 Docs"));
        // Texts without a row stay as they are.
        QCOMPARE(wb.language->itemText(0), QStringLiteral("中文"));
        QCOMPARE(wb.method->itemText(3), QStringLiteral("DELETE"));

        // A placeholder the program sets while English is shown is English.
        wb.method->setCurrentText(QStringLiteral("DELETE"));
        QCOMPARE(wb.body->placeholderText(), QStringLiteral("No Body for this method"));

        // The body's placeholder was last set while English was shown. Going back has to find the
        // Chinese for that newer text, not restore the one from before the first switch.
        wb.language->setCurrentIndex(0);
        const Texts back = read(wb);
        // Compared field by field, so a failure names the text that didn't come back.
        QCOMPARE(back.title, chinese.title);
        QCOMPARE(back.header, chinese.header);
        QCOMPARE(back.send, chinese.send);
        QCOMPARE(back.clear, chinese.clear);
        QCOMPARE(back.history, chinese.history);
        QCOMPARE(back.hint, chinese.hint);
        QCOMPARE(back.urlPlaceholder, chinese.urlPlaceholder);
        QCOMPARE(back.copy, chinese.copy);
        QCOMPARE(back.add, chinese.add);
        QCOMPARE(back.remove, chinese.remove);
        QCOMPARE(tabTitles(wb), tabs);
        // What the program set last, in Chinese.
        QCOMPARE(wb.body->placeholderText(), QStringLiteral("此方法不支持 Body"));
    }

    // Every text the window shows with Chinese in it: labels, buttons,
    // placeholders, tabs, tool tips, items and the views' texts; the
    // language names and the ads' own texts aside.
    static QStringList chineseIn(QWidget* root)
    {
        // The first range runs from CJK punctuation through the common ideographs, the second
        // holds the full-width forms. A lone full-width colon (U+FF1A) is therefore found, while
        // the ellipsis (U+2026) in "Requesting…" and the book sign on the docs button are not.
        static const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        QStringList found;
        const auto check = [&found](const QString& text) {
            if (han.match(text).hasMatch())
                found << text;
        };
        // The search is recursive and includes hidden widgets, so pages behind the front tab are
        // read as well.
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        // findChildren() returns descendants without the root, whose own title and tool tip count
        // too.
        widgets << root;
        for (QWidget* widget : std::as_const(widgets)) {
            // Leaves out a banner, its direct children and the language selector, which lists 中文
            // in either language. A widget without a parent passes the second test, as
            // qobject_cast of a null pointer is null.
            if (qobject_cast<brontel::AdBanner*>(widget) || qobject_cast<brontel::AdBanner*>(widget->parentWidget()) ||
                widget->objectName() == QLatin1String("langCombo"))
                continue;
            check(widget->toolTip());
            check(widget->windowTitle());
            if (auto* label = qobject_cast<QLabel*>(widget))
                check(label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                check(button->text());
            if (auto* line = qobject_cast<QLineEdit*>(widget))
                check(line->placeholderText());
            // Placeholder and content are joined, so one check finds Chinese in either, even where
            // the content hides the placeholder.
            if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
                check(plain->placeholderText() + plain->toPlainText());
            if (auto* rich = qobject_cast<QTextEdit*>(widget))
                check(rich->placeholderText() + rich->toPlainText());
            if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
                for (int i = 0; i < tabs->count(); ++i)
                    check(tabs->tabText(i));
            }
            // Reads every entry, not just the current one, since the others appear when the list
            // is opened.
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    check(combo->itemText(i));
            }
        }
        return found;
    }

    // The English window in every state a user reaches: no Chinese.
    void englishIsEnglishEverywhere()
    {
        testsupport::LocalServer server;
        testsupport::LocalServer::Response ok;
        ok.body = "fine";
        server.route("/ok", ok);
        testsupport::LocalServer::Response hang;
        // Keeps the request pending, so the texts shown during a request can be read at leisure.
        hang.hang = true;
        server.route("/hang", hang);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.language->setFocus();
        QTest::keyClick(wb.language, Qt::Key_Down);
        QCOMPARE(chineseIn(&wb.widget), QStringList());

        // During a request, and after it.
        wb.url->setText(server.url(QStringLiteral("/hang")));
        // A plain click rather than sendAndWait(), which would wait for an answer that isn't
        // coming. The window is busy as soon as the click returns.
        QTest::mouseClick(wb.send, Qt::LeftButton);
        QVERIFY(wb.isBusy());
        QCOMPARE(wb.status->text(), QStringLiteral("Requesting…"));
        QCOMPARE(chineseIn(&wb.widget), QStringList());
        QTest::mouseClick(wb.send, Qt::LeftButton); // cancel
        wb.url->setText(server.url(QStringLiteral("/ok")));
        QVERIFY(wb.sendAndWait());
        // The same button cancelled the pending request above, so its text has to return to Send
        // once a request has ended.
        QCOMPARE(wb.send->text(), QStringLiteral("Send"));
        QCOMPARE(chineseIn(&wb.widget), QStringList());

        // A method without a body, a file parameter, the find bar, a header
        // line that cannot go out.
        wb.method->setCurrentText(QStringLiteral("DELETE"));
        wb.typeSelector(0)->setCurrentText(QStringLiteral("File"));
        wb.headers->setPlainText(QStringLiteral("no colon"));
        // The method, the parameter type and the header line are all changed before this one send,
        // so the texts they bring up are there together for the next sweep.
        QVERIFY(wb.sendAndWait());
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(wb.find<QLineEdit>("findField"), QStringLiteral("nothing like it"));
        // The count is waited for instead of compared at once, as it may follow the typing with a
        // delay.
        BRONTEL_WAIT_UNTIL(wb.find<QLabel>("findCount")->text() == QStringLiteral("No matches"), 5000);
        QCOMPARE(chineseIn(&wb.widget), QStringList());

        // The history's menu, for a pinned and an unpinned entry, and the rename dialog.
        const QPoint entry = wb.history->visualItemRect(wb.history->item(0)).center();
        QCOMPARE(contextMenuOf(wb.history->viewport(), entry),
                 (QStringList{QStringLiteral("Rename"), QStringLiteral("Pin"), QStringLiteral("Export as HAR…"),
                              QStringLiteral("Export all as HAR…"), QStringLiteral("Import HAR…")}));
        // Entry 1 is Pin, counted without separators. The returned texts aren't needed here.
        contextMenuOf(wb.history->viewport(), entry, 1);
        // The entry's position is worked out again, because pinning may have moved or rebuilt the
        // items.
        QCOMPARE(contextMenuOf(wb.history->viewport(), wb.history->visualItemRect(wb.history->item(0)).center()),
                 (QStringList{QStringLiteral("Rename"), QStringLiteral("Unpin"), QStringLiteral("Export as HAR…"),
                              QStringLiteral("Export all as HAR…"), QStringLiteral("Import HAR…")}));
        QStringList dialog;
        // The texts are collected here and compared after the wait: a QCOMPARE that fails inside
        // the handler would return from the handler alone and let the test run on.
        testsupport::onNextModal<QInputDialog>([&dialog](QInputDialog* box) {
            dialog << box->windowTitle() << box->labelText();
            box->reject();
        });
        contextMenuOf(wb.history->viewport(), wb.history->visualItemRect(wb.history->item(0)).center(), 0);
        BRONTEL_WAIT_UNTIL(!dialog.isEmpty(), 5000);
        QCOMPARE(dialog, (QStringList{QStringLiteral("Rename"), QStringLiteral("Name:")}));
    }

    // A switch shows the latest response's figures, whatever came between.
    // The "SSL" tick says what it does in either language.
    void theSslTickSaysWhatItDoes()
    {
        Workbench wb;
        auto* ssl = wb.find<QCheckBox>("sslCheck");
        // Looks for the deciding phrase only, so the rest of the tool tip can be reworded.
        QVERIFY(ssl->toolTip().contains(QStringLiteral("不验证")));
        wb.language->setCurrentIndex(1);
        QVERIFY(ssl->toolTip().contains(QStringLiteral("not verified")));
    }

    // Two responses that differ in size and status take turns, so a figure kept from the earlier
    // one shows at once. Rounds 0 and 2 fetch the larger one in English, round 1 the small one in
    // Chinese.
    void aSwitchNeverBringsOlderFiguresBack()
    {
        testsupport::LocalServer server;
        testsupport::LocalServer::Response small;
        small.body = QByteArray(46, 's');
        server.route("/small", small);
        testsupport::LocalServer::Response larger;
        larger.status = 201;
        larger.reason = "Created";
        larger.body = QByteArray(5000, 'l');
        server.route("/larger", larger);
        Workbench wb;
        wb.url->setText(server.url(QStringLiteral("/small")));
        // Puts a first set of figures in place before any switch, as the older ones a switch could
        // bring back.
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.size->text(), QStringLiteral("46 B"));
        wb.language->setFocus();
        for (int round = 0; round < 3; ++round) {
            QTest::keyClick(wb.language, round % 2 ? Qt::Key_Up : Qt::Key_Down);
            const bool big = round % 2 == 0;
            wb.url->setText(server.url(big ? QStringLiteral("/larger") : QStringLiteral("/small")));
            QVERIFY(wb.sendAndWait());
            // The time differs from run to run, so it is compared with itself across the switches,
            // not with a literal.
            const QString time = wb.time->text();
            const QString size = wb.size->text();
            const QString status = wb.status->text();
            // 5000 bytes over 1024 is 4.88, shown as 4.9 KB; 46 is below 1024 and stays in bytes.
            QCOMPARE(size, big ? QStringLiteral("4.9 KB") : QStringLiteral("46 B"));
            QCOMPARE(status, big ? QStringLiteral("201 Created") : QStringLiteral("200 OK"));
            // Switched and switched back: the same figures.
            QTest::keyClick(wb.language, round % 2 ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(wb.size->text(), size);
            QCOMPARE(wb.time->text(), time);
            QCOMPARE(wb.status->text(), status);
            // Returns to this round's language, so that the next round's key has an entry to move
            // to.
            QTest::keyClick(wb.language, round % 2 ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(wb.size->text(), size);
            QCOMPARE(wb.status->text(), status);
        }
    }

    void closedWindowsLeaveNoListenersBehind()
    {
        // Measured instead of taken as zero, so listeners that were there earlier don't matter.
        const int before = brontel::LanguageManager::instance().listenerCount();
        for (int i = 0; i < 3; ++i) {
            // The window is destroyed at the end of each turn. If one left its listener behind,
            // the second turn would read before + 2.
            Workbench wb;
            QCOMPARE(brontel::LanguageManager::instance().listenerCount(), before + 1);
        }
        QCOMPARE(brontel::LanguageManager::instance().listenerCount(), before);
        // The language still reaches a window made afterwards.
        Workbench wb;
        // Set on the manager directly, not through the selector, so the window has to learn of it
        // as a listener.
        brontel::LanguageManager::instance().setLanguage(1);
        QCOMPARE(wb.send->text(), QStringLiteral("Send"));
    }

    // The language is set before the window exists, so no change reaches it: it has to read the
    // current one while it is built.
    void aSecondWindowStartsInTheCurrentLanguage()
    {
        brontel::LanguageManager::instance().setLanguage(1);
        Workbench wb;
        QCOMPARE(wb.language->currentIndex(), 1);
        // Picking the entry already shown changes nothing.
        wb.language->setCurrentIndex(1);
        QCOMPARE(brontel::LanguageManager::instance().language(), 1);
    }
};

// Makes a QApplication, which widgets need. The .moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestWorkbenchLanguage)
#include "tst_workbench_language.moc"
