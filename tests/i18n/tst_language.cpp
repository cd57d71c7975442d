// Language state, the catalogue, and the retranslation of widget trees.
#include "core/i18n/LanguageManager.h"
#include "core/i18n/ToolkitText.h"
#include "gui/i18n/Retranslate.h"
#include "gui/i18n/Wording.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using brontel::LanguageManager;
using brontel::retranslateWidgetTree;

namespace {
// The manager is one object for the whole process, so the language set here stays in force for the
// code that runs after it. The widget tests follow it with their own call to
// retranslateWidgetTree, which brings the texts into the language now set.
void setLanguage(int language)
{
    LanguageManager::instance().setLanguage(language);
}
} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row. The init slot runs before each of those
// rows too, so a row that needs English has to set it itself.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    // The manager is process-wide: every test starts in Chinese.
    void init() { setLanguage(0); }

    // The columns must match the QFETCH calls in translate() by name and type. The Chinese
    // literals become QString through UTF-8, so this source has to stay UTF-8.
    void translate_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh send") << 0 << "发送"
                                 << "发送";
        QTest::newRow("en send") << 1 << "发送"
                                 << "Send";
        QTest::newRow("en title") << 1 << "HTTP调试助手"
                                  << "HTTP Debug Tool";
        QTest::newRow("en hint") << 1 << "右键条目可重命名/固定"
                                 << "Right-click to rename/pin";
        QTest::newRow("en placeholder") << 1 << "此方法不支持 Body"
                                        << "No Body for this method";
        // A text the catalogue has no row for comes back as it was given, so a caller can pass any
        // text without asking first.
        QTest::newRow("en no row") << 1 << "中文"
                                   << "中文";
        QTest::newRow("en empty") << 1 << ""
                                  << "";
        // The lookup takes the text exactly: a leading blank is not trimmed away, so this does not
        // find the row for the same word without it.
        QTest::newRow("en leading blank") << 1 << " 发送"
                                          << " 发送";
        QTest::newRow("en inner blank") << 1 << "发 送"
                                        << "发 送";
        // Case is part of the key as well: the lower-case word is not turned into the upper-case
        // one of the next row.
        QTest::newRow("en lower case") << 1 << "get"
                                       << "get";
        QTest::newRow("en identity") << 1 << "GET"
                                     << "GET";
    }

    void translate()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Set for both languages, since init() has just put the manager in Chinese and the rows
        // with language 1 would fail without it.
        setLanguage(language);
        QCOMPARE(LanguageManager::instance().translate(text), expected);
    }

    // The network layer's words for a failure, as it wrote them in either
    // language, worded again in the language now.
    void toolkitFailuresAreReworded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("plain") << "Connection refused" << "Connection refused" << "连接被拒绝";
        // The input may be in either language, so here the text column equals the Chinese one
        // instead of the English one.
        QTest::newRow("plain, Chinese") << "操作被取消" << "Operation canceled" << "操作被取消";
        // The host name is carried over from the Chinese sentence into the English one, where it
        // stands at another place in the words.
        QTest::newRow("an argument") << "主机 no.such.host 没有找到" << "Host no.such.host not found"
                                     << "主机 no.such.host 没有找到";
        // The address and the server's reply are both arguments. The reply stays English inside
        // the Chinese sentence, because it is the server's text and not the toolkit's.
        QTest::newRow("two arguments")
            << "Error transferring http://127.0.0.1:9/a - server replied: Not Found"
            << "Error transferring http://127.0.0.1:9/a - server replied: Not Found"
            << "传输 http://127.0.0.1:9/a 时出错 - 服务器已回复：Not Found";
        // Two messages joined by a colon and a blank: each half is reworded by itself, and the
        // joint stays as it was, also in Chinese.
        QTest::newRow("joined with a colon")
            << "SSL handshake failed: The certificate is self-signed, and untrusted"
            << "SSL handshake failed: The certificate is self-signed, and untrusted"
            << "SSL 握手失败: 证书是自签名的，不受信任";
        QTest::newRow("not the toolkit's") << "Decompression failed" << "Decompression failed"
                                           << "Decompression failed";
        // Taken alone, the words that were an argument in the row with two arguments match no
        // message and stay the same in both languages.
        QTest::newRow("a server's words") << "Not Found" << "Not Found" << "Not Found";
    }

    void toolkitFailuresAreReworded()
    {
        QFETCH(QString, text);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // The Chinese wordings expected here are those of Qt's own catalogue, so without its file
        // the row is skipped instead of failed. QSKIP leaves the function, and nothing below it
        // runs.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm")))
            QSKIP("Qt's Chinese translation is not installed (qt6-translations-l10n)");
        // Both directions are checked in both languages: a text already in the language shown must
        // come out unchanged, and one in the other language must be turned. So rewording a text
        // twice does no harm.
        setLanguage(1);
        QCOMPARE(brontel::i18n::toolkit::reworded(text), english);
        QCOMPARE(brontel::i18n::toolkit::reworded(chinese), english);
        setLanguage(0);
        QCOMPARE(brontel::i18n::toolkit::reworded(text), chinese);
        QCOMPARE(brontel::i18n::toolkit::reworded(english), chinese);
    }

    void setLanguageAndListeners()
    {
        // Shared with both listeners, so the list lives as long as either of them does.
        auto calls = std::make_shared<QStringList>();
        LanguageManager& lm = LanguageManager::instance();
        // The listener asks the manager for its language while it is being called. The entry
        // "first 1" further down shows that the new value is already in place by then.
        const int first =
            lm.addListener([calls, &lm] { calls->append(QStringLiteral("first %1").arg(lm.language())); });
        const int second = lm.addListener([calls] { calls->append(QStringLiteral("second")); });
        // A failing QCOMPARE returns from the test at once. The guard still takes the listeners
        // out, which would otherwise stay in the process-wide manager and be called by the tests
        // after this one.
        const auto remove = qScopeGuard([&lm, first, second] {
            lm.removeListener(first);
            lm.removeListener(second);
        });

        // Setting the language that is already set calls no listener.
        lm.setLanguage(0); // already Chinese
        QVERIFY(calls->isEmpty());
        lm.setLanguage(5); // any index but 0 means English
        QCOMPARE(lm.language(), 1);
        // One switch gives one call per listener, in the order they were added.
        QCOMPARE(*calls, (QStringList{QStringLiteral("first 1"), QStringLiteral("second")}));
        // The 5 was stored as 1, so this is no change and the list stays at two entries.
        lm.setLanguage(1);
        QCOMPARE(calls->size(), 2);
        lm.setLanguage(0);
        QCOMPARE(*calls, (QStringList{QStringLiteral("first 1"), QStringLiteral("second"),
                                      QStringLiteral("first 0"), QStringLiteral("second")}));

        // A removed listener is not called again; the other one is.
        lm.removeListener(first);
        lm.setLanguage(1);
        // Four entries from the two switches before, plus one from the listener that is left. The
        // guard will remove the first one a second time, so removing a number that is already gone
        // must do nothing.
        QCOMPARE(calls->size(), 5);
        QCOMPARE(calls->last(), QStringLiteral("second"));
    }

    // Unlike translate(), pick() gets both wordings from its caller and returns the first in
    // Chinese and the second in English. No catalogue row is needed for them.
    void pick()
    {
        QCOMPARE(LanguageManager::instance().pick(QStringLiteral("中"), QStringLiteral("en")),
                 QStringLiteral("中"));
        setLanguage(1);
        QCOMPARE(LanguageManager::instance().pick(QStringLiteral("中"), QStringLiteral("en")),
                 QStringLiteral("en"));
    }

    void treeRoundTrip()
    {
        // The root is on the stack and its layout makes the widgets its children, so they are
        // deleted with it when the test ends, also after a failed check.
        QWidget root;
        root.setWindowTitle(QStringLiteral("HTTP调试助手"));
        auto* layout = new QVBoxLayout(&root);
        auto* label = new QLabel(QStringLiteral("请求历史"));
        auto* unknown = new QLabel(QStringLiteral("中文"));
        auto* empty = new QLabel;
        auto* diamond = new QLabel(QStringLiteral("◆"));
        auto* blanks = new QLabel(QStringLiteral("  "));
        auto* dot = new QLabel(QStringLiteral("●"));
        auto* ring = new QLabel(QStringLiteral("○"));
        auto* button = new QPushButton(QStringLiteral("清空"));
        button->setToolTip(QStringLiteral("发送"));
        auto* check = new QCheckBox(QStringLiteral("SSL"));
        auto* radio = new QRadioButton(QStringLiteral("复制响应"));
        auto* group = new QGroupBox(QStringLiteral("发送"));
        auto* line = new QLineEdit;
        line->setPlaceholderText(QStringLiteral("输入 URL..."));
        auto* plain = new QPlainTextEdit;
        plain->setPlaceholderText(QStringLiteral("此方法不支持 Body"));
        auto* rich = new QTextEdit;
        rich->setPlaceholderText(QStringLiteral("输入 URL..."));
        auto* tool = new QToolButton;
        tool->setText(QStringLiteral("发送"));
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("清空"));
        tabs->addTab(new QWidget, QString());
        tabs->addTab(new QWidget, QStringLiteral("复制响应"));
        for (QWidget* w :
             std::initializer_list<QWidget*>{label, unknown, empty, diamond, blanks, dot, ring, button, check,
                                             radio, group, line, plain, rich, tool, tabs})
            layout->addWidget(w);

        retranslateWidgetTree(&root); // Chinese on a tree never shown in English: nothing changes
        // An original is stored when a text is first shown in English. As long as the tree has
        // been Chinese throughout, the widgets carry no such property.
        QVERIFY(!label->property("origText").isValid());

        setLanguage(1);
        retranslateWidgetTree(&root);
        QCOMPARE(root.windowTitle(), QStringLiteral("HTTP Debug Tool"));
        QCOMPARE(root.property("origTitle").toString(), QStringLiteral("HTTP调试助手"));
        QCOMPARE(label->text(), QStringLiteral("History"));
        QCOMPARE(unknown->text(), QStringLiteral("中文"));
        // The original is stored even where the catalogue has no translation and the text stays
        // the same. Empty labels, blanks and the single symbols checked below get none.
        QCOMPARE(unknown->property("origText").toString(), QStringLiteral("中文"));
        QVERIFY(!empty->property("origText").isValid());
        for (QLabel* kept : {diamond, blanks, dot, ring})
            QVERIFY(!kept->property("origText").isValid());
        QCOMPARE(button->text(), QStringLiteral("Clear"));
        // The tree leaves tooltips alone, though this one has a catalogue row. A tooltip that must
        // follow the language needs a wording, as in wordingsFollowTheSwitch().
        QCOMPARE(button->toolTip(), QStringLiteral("发送"));
        QCOMPARE(check->text(), QStringLiteral("SSL"));
        QCOMPARE(radio->text(), QStringLiteral("Copy Response"));
        QCOMPARE(group->title(), QStringLiteral("Send"));
        QCOMPARE(line->placeholderText(), QStringLiteral("Enter URL..."));
        QCOMPARE(line->property("origPH").toString(), QStringLiteral("输入 URL..."));
        QCOMPARE(plain->placeholderText(), QStringLiteral("No Body for this method"));
        // The placeholder of a QTextEdit is not translated, while that of a QPlainTextEdit with
        // the same kind of text is. The text of a QToolButton stays as well.
        QCOMPARE(rich->placeholderText(), QStringLiteral("输入 URL..."));
        QCOMPARE(tool->text(), QStringLiteral("发送"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Clear"));
        QCOMPARE(tabs->tabText(1), QString());
        QCOMPARE(tabs->tabText(2), QStringLiteral("Copy Response"));
        // The tab with the empty title stores no original, but it keeps its index: the tab after
        // it is still number 2.
        QVERIFY(!tabs->property("tab1").isValid());

        // A second call in English changes nothing and stores nothing new.
        retranslateWidgetTree(&root);
        // If the second run took the shown "History" for an original, the Chinese text would be
        // lost. The stored one must survive any number of runs.
        QCOMPARE(label->text(), QStringLiteral("History"));
        QCOMPARE(label->property("origText").toString(), QStringLiteral("请求历史"));

        // The program replaces texts while English is shown: a figure, a
        // catalogue text it translated itself, a Chinese text; a widget made
        // now keeps its Chinese.
        label->setText(QStringLiteral("123 ms"));
        plain->setPlaceholderText(QStringLiteral("Send"));
        line->setPlaceholderText(QStringLiteral("清空"));
        auto* late = new QLabel(QStringLiteral("发送"));
        layout->addWidget(late);
        QCOMPARE(late->text(), QStringLiteral("发送"));

        // The switch back never brings an older text back in place of a newer one.
        setLanguage(0);
        retranslateWidgetTree(&root);
        QCOMPARE(root.windowTitle(), QStringLiteral("HTTP调试助手"));
        // The stored original is still the Chinese for "History", but the label no longer shows
        // that translation. So the original is out of date and the newer "123 ms" stays.
        QCOMPARE(label->text(), QStringLiteral("123 ms"));
        // "Send" was set while English was shown and is not the translation of the stored
        // original. It is looked up backwards in the catalogue, which gives its own Chinese and
        // not the older hint about the body.
        QCOMPARE(plain->placeholderText(), QStringLiteral("发送"));
        QCOMPARE(line->placeholderText(), QStringLiteral("清空"));
        QCOMPARE(late->text(), QStringLiteral("发送"));
        QCOMPARE(button->text(), QStringLiteral("清空"));
        QCOMPARE(radio->text(), QStringLiteral("复制响应"));
        QCOMPARE(group->title(), QStringLiteral("发送"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("清空"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("复制响应"));
        QCOMPARE(diamond->text(), QStringLiteral("◆"));

        // And again: each text follows from what it shows now.
        setLanguage(1);
        retranslateWidgetTree(&root);
        QCOMPARE(label->text(), QStringLiteral("123 ms"));
        QCOMPARE(plain->placeholderText(), QStringLiteral("Send"));
        // The Chinese text set during the English phase is now the original, so it gives "Clear"
        // and not the "Enter URL..." of the first round.
        QCOMPARE(line->placeholderText(), QStringLiteral("Clear"));
        QCOMPARE(late->text(), QStringLiteral("Send"));
    }

    // Texts the program sets as it runs follow the language through their
    // wordings, which the tree runs after the texts the widgets were built
    // with; a text a wording owns the tree leaves alone.
    void wordingsFollowTheSwitch()
    {
        namespace wording = brontel::wording;
        QWidget root;
        auto* layout = new QVBoxLayout(&root);
        auto* status = new QLabel(QStringLiteral("就绪"));
        auto* button = new QPushButton(QStringLiteral("清空"));
        auto* line = new QLineEdit;
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("清空"));
        tabs->addTab(new QWidget, QStringLiteral("选项"));
        for (QWidget* w : std::initializer_list<QWidget*>{status, button, line, tabs})
            layout->addWidget(w);

        // The lambda below holds this variable by reference and reads it when it runs, so the
        // variable must outlive the last retranslation of the tree.
        QString path = QStringLiteral("/tmp/a");
        // The function runs once at once, which puts the text on the label, and again when the
        // tree is retranslated. It must therefore build the whole text from its facts, not from
        // what the label shows.
        wording::setText(status, [&path] {
            return LanguageManager::instance().translate(QStringLiteral("已保存到 %1")).arg(path);
        });
        QCOMPARE(status->text(), QStringLiteral("已保存到 /tmp/a"));
        wording::setToolTip(button, "复制响应体 (Ctrl+Shift+C)");
        wording::setPlaceholder(line, "查找");
        int count = 2;
        wording::setTabText(tabs, 1, [&count] {
            return QStringLiteral("%1 (%2)").arg(LanguageManager::instance().translate(QStringLiteral("选项"))).arg(count);
        });
        QCOMPARE(tabs->tabText(1), QStringLiteral("选项 (2)"));
        int followed = 0;
        // follow() ties a function to a widget without setting a text. Here it is tied to the
        // first page, so that deleting the tabs further down ends it.
        wording::follow(tabs->widget(0), "page", [&followed] { ++followed; });
        QCOMPARE(followed, 0); // run at a switch, not when set

        setLanguage(1);
        retranslateWidgetTree(&root);
        QCOMPARE(status->text(), QStringLiteral("Saved to /tmp/a"));
        // No original is stored for a text that has a wording. With one, the tree would have a
        // second source for the same label and could put an old text back.
        QVERIFY(!status->property("origText").isValid());
        // Ownership goes by the text and not by the widget: the button's caption is the tree's
        // while its tooltip is a wording's, and likewise the first tab's title is the tree's and
        // the second's a wording's.
        QCOMPARE(button->text(), QStringLiteral("Clear"));
        QCOMPARE(button->toolTip(), QStringLiteral("Copy the response body (Ctrl+Shift+C)"));
        QCOMPARE(line->placeholderText(), QStringLiteral("Find"));
        QVERIFY(!line->property("origPH").isValid());
        QCOMPARE(tabs->tabText(0), QStringLiteral("Clear"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Options (2)"));
        QCOMPARE(followed, 1);

        // Set again, a wording takes the last one's place and words from
        // the facts it is given now.
        path = QStringLiteral("/tmp/b");
        // The tab's wording is not set again. It reads the new count at the next run, so the title
        // becomes "(3)" only after the switch below.
        count = 3;
        wording::setText(status, [&path] {
            return LanguageManager::instance().translate(QStringLiteral("已保存到 %1")).arg(path);
        });
        QCOMPARE(status->text(), QStringLiteral("Saved to /tmp/b"));
        setLanguage(0);
        retranslateWidgetTree(&root);
        QCOMPARE(status->text(), QStringLiteral("已保存到 /tmp/b"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("选项 (3)"));
        QCOMPARE(button->toolTip(), QStringLiteral("复制响应体 (Ctrl+Shift+C)"));
        QCOMPARE(followed, 2);

        // Ended, the text is the tree's again; a wording goes with its widget.
        wording::setText(status, nullptr);
        status->setText(QStringLiteral("发送"));
        delete tabs;
        setLanguage(1);
        retranslateWidgetTree(&root);
        QCOMPARE(status->text(), QStringLiteral("Send"));
        // The count stays at 2 although the language changed: the function went with the page when
        // the tabs were deleted.
        QCOMPARE(followed, 2);
    }

    // The two rows stand on either side of the limit: a combo box with 19 items is translated, one
    // with 20 is left as it is.
    void comboBoxes_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("treated");
        QTest::newRow("19 items") << 19 << true;
        QTest::newRow("20 items") << 20 << false;
    }

    void comboBoxes()
    {
        QFETCH(int, items);
        QFETCH(bool, treated);
        QWidget root;
        auto* combo = new QComboBox(&root);
        combo->addItem(QStringLiteral("发送"));
        combo->addItem(QStringLiteral("GET"));
        combo->addItem(QStringLiteral("中文"));
        // For 19 items this adds "item 3" to "item 18". These have no translation, so they do not
        // add to the changes counted below.
        while (combo->count() < items)
            combo->addItem(QStringLiteral("item %1").arg(combo->count()));
        // The spy is made after the box is filled, so it counts what the retranslation writes and
        // not the items being added.
        QSignalSpy changes(combo->model(), &QAbstractItemModel::dataChanged);

        setLanguage(1);
        retranslateWidgetTree(&root);
        QCOMPARE(combo->itemText(0), treated ? QStringLiteral("Send") : QStringLiteral("发送"));
        // The original is stored for an item that reads the same in both languages too. In the box
        // with 20 items the property was never set and reads as an empty string.
        QCOMPARE(combo->property("origItem1").toString(), treated ? QStringLiteral("GET") : QString());
        // Only the item whose translation differs is rewritten.
        QCOMPARE(changes.size(), treated ? 1 : 0);

        setLanguage(0);
        retranslateWidgetTree(&root);
        QCOMPARE(combo->itemText(0), QStringLiteral("发送"));
    }
};

// The macro makes the QApplication that the widgets here need before it runs the tests. The
// include after it brings in the meta-object code for the class, which is declared in this source
// and not in a header.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
