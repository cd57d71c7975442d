// The whole window switched to English through its selector, and back.
#include "LocalServer.h"
#include "Modal.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QTest>

using testsupport::Workbench;

class TestWorkbenchLanguage : public QObject
{
    Q_OBJECT

    struct Texts
    {
        QString title, header, send, clear, history, hint, urlPlaceholder, copy, add, remove;
    };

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
        testsupport::onNextModal<QMenu>([&texts, &done, choose](QMenu* menu) {
            done = true;
            QList<QAction*> actions;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    texts << action->text();
                    actions << action;
                }
            }
            if (choose >= 0) {
                menu->setActiveAction(actions.value(choose));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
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
        testsupport::onNextModal<QInputDialog>([&texts, &done](QInputDialog* dialog) {
            done = true;
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                texts << button->text();
            dialog->reject();
        });
        contextMenuOf(wb.history->viewport(), wb.history->visualItemRect(wb.history->item(0)).center(), 0);
        testsupport::waitUntil([&done] { return done; }, 5000);
        return texts;
    }

private slots:
    void init() { brontel::LanguageManager::instance().setLanguage(0); }

    void toolkitTextsFollowTheLanguage()
    {
        testsupport::LocalServer server;
        testsupport::LocalServer::Response ok;
        ok.body = "fine";
        server.route("/ok", ok);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(server.url(QStringLiteral("/ok")));
        QVERIFY(wb.sendAndWait());

        const QPoint inBody(20, 10);
        const QStringList chineseMenu = {QStringLiteral("复制(&C)\tCtrl+C"), QStringLiteral("全选\tCtrl+A"),
                                         QStringLiteral("保存响应…")};
        const QStringList chineseButtons = {QStringLiteral("确定"), QStringLiteral("取消")};
        QCOMPARE(contextMenuOf(wb.responseBody->viewport(), inBody), chineseMenu);
        QCOMPARE(renameButtons(wb), chineseButtons);

        wb.language->setFocus();
        QTest::keyClick(wb.language, Qt::Key_Down);
        QCOMPARE(contextMenuOf(wb.responseBody->viewport(), inBody),
                 (QStringList{QStringLiteral("&Copy\tCtrl+C"), QStringLiteral("Select All\tCtrl+A"),
                              QStringLiteral("Save Response…")}));
        QCOMPARE(renameButtons(wb), (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

        // The network layer's messages too.
        wb.url->setText(QStringLiteral("nosuchscheme://x"));
        QVERIFY(wb.sendAndWait());
        const QString english = wb.status->text();
        QVERIFY2(english.startsWith(QLatin1String("0 ")) && english.contains(QLatin1String("rotocol")),
                 qPrintable(english));

        QTest::keyClick(wb.language, Qt::Key_Up);
        QCOMPARE(contextMenuOf(wb.responseBody->viewport(), inBody), chineseMenu);
        QCOMPARE(renameButtons(wb), chineseButtons);
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("0 协议“nosuchscheme”是未知的"));
    }

    void switchToEnglishAndBack()
    {
        Workbench wb;
        QCOMPARE(wb.language->count(), 2);
        QCOMPARE(wb.language->itemText(0), QStringLiteral("中文"));
        QCOMPARE(wb.language->itemData(1).toInt(), 1);
        QCOMPARE(wb.language->width(), 80);
        QCOMPARE(wb.language->currentIndex(), 0);
        const QStringList tabs = {QStringLiteral("Params"), QStringLiteral("Headers"), QStringLiteral("Body"),
                                  QStringLiteral("Body"), QStringLiteral("Headers")};
        QCOMPARE(tabTitles(wb), tabs);

        const Texts chinese = read(wb);
        QCOMPARE(chinese.history, QStringLiteral("请求历史"));
        QCOMPARE(chinese.hint, QStringLiteral("右键条目可重命名/固定"));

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
        QCOMPARE(tabTitles(wb), tabs);
        // Texts without a row stay as they are.
        QCOMPARE(wb.status->text(), QStringLiteral("就绪"));
        QCOMPARE(wb.language->itemText(0), QStringLiteral("中文"));
        QCOMPARE(wb.method->itemText(3), QStringLiteral("DELETE"));
        QCOMPARE(wb.find<QPushButton>("docButton")->text(), QStringLiteral("📖 文档"));

        // A placeholder the program sets while English is shown stays until the next switch.
        wb.method->setCurrentText(QStringLiteral("DELETE"));
        QCOMPARE(wb.body->placeholderText(), QStringLiteral("此方法不支持 Body"));

        wb.language->setCurrentIndex(0);
        const Texts back = read(wb);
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
        // Restored to what it was at the first switch to English.
        QCOMPARE(wb.body->placeholderText(), QStringLiteral("{\"key\": \"value\"}"));
    }

    void closedWindowsLeaveNoListenersBehind()
    {
        const int before = brontel::LanguageManager::instance().listenerCount();
        for (int i = 0; i < 3; ++i) {
            Workbench wb;
            QCOMPARE(brontel::LanguageManager::instance().listenerCount(), before + 1);
        }
        QCOMPARE(brontel::LanguageManager::instance().listenerCount(), before);
        // The language still reaches a window made afterwards.
        Workbench wb;
        brontel::LanguageManager::instance().setLanguage(1);
        QCOMPARE(wb.send->text(), QStringLiteral("Send"));
    }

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

QTEST_MAIN(TestWorkbenchLanguage)
#include "tst_workbench_language.moc"
