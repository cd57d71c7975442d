// The whole window switched to English through its selector, and back.
#include "Workbench.h"
#include "i18n/LanguageManager.h"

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

private slots:
    void init() { brontel::LanguageManager::instance().setLanguage(0); }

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
