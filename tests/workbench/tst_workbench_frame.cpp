// The workbench window as it opens: layout, sizes, initial texts and the
// method selector's behaviour.
#include "UrlCatcher.h"
#include "Wait.h"
#include "Workbench.h"

#include <QDesktopServices>
#include <QFrame>
#include <QSplitter>
#include <QTest>

using testsupport::UrlCatcher;
using testsupport::Workbench;

// Each test opens its own Workbench and compares it with literal values, so a deliberate change of
// a text, size or colour in the window has to be made here too. The expected texts are the Chinese
// ones, which the window shows without a language being chosen.
class TestWorkbenchFrame : public QObject
{
    Q_OBJECT

private slots:
    void geometryAndHeader()
    {
        Workbench wb;
        wb.widget.show();
        QCOMPARE(wb.widget.size(), QSize(1160, 800));
        QCOMPARE(wb.widget.minimumSize(), QSize(1000, 700));
        QCOMPARE(wb.widget.windowTitle(), QStringLiteral("HTTP调试助手"));
        QVERIFY(!wb.widget.windowIcon().isNull());

        auto* header = wb.find<QFrame>("headerBar");
        QVERIFY(header);
        QCOMPARE(header->height(), 48);
        QCOMPARE(wb.find<QLabel>("headerIcon")->text(), QStringLiteral("◆"));
        QCOMPARE(wb.find<QLabel>("headerTitle")->text(), QStringLiteral("HTTP调试助手"));
        QCOMPARE(wb.find<QLabel>("headerVersion")->text(), QStringLiteral("v1.0"));
        QCOMPARE(wb.find<QPushButton>("docButton")->text(), QStringLiteral("📖 文档"));
        QCOMPARE(wb.find<QPushButton>("docButton")->height(), 24);

        // The history column keeps its width; the splitter takes the rest.
        QCOMPARE(wb.history->width(), 240);
        auto* splitter = wb.widget.findChild<QSplitter*>();
        // Taken before the resize, as the check below is about growth and not about an absolute
        // width.
        const int splitterWidth = splitter->width();
        wb.widget.resize(1400, 900);
        // Growing from 1160 to 1400 adds 240 pixels, and all of them must go to the splitter; that
        // the history column is also 240 wide is a coincidence. The layout may follow the resize
        // late, hence the wait.
        BRONTEL_WAIT_UNTIL(splitter->width() == splitterWidth + 240, 5000);
        QCOMPARE(wb.history->width(), 240);
        // Smaller than the minimum on both sides, so Qt raises the request to 1000 by 700.
        wb.widget.resize(800, 500);
        QCOMPARE(wb.widget.size(), QSize(1000, 700));

        // Request and response share the height 3 : 4.
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        // QSplitter keeps its stretch factors in the size policies of its children, so they can be
        // read there without measuring heights.
        QCOMPARE(splitter->widget(0)->sizePolicy().verticalStretch(), 3);
        QCOMPARE(splitter->widget(1)->sizePolicy().verticalStretch(), 4);
    }

    // The window is not shown here: texts, counts and enabled states are set on construction and
    // need no layout.
    void initialState()
    {
        Workbench wb;
        QCOMPARE(wb.status->text(), QStringLiteral("就绪"));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("color: #10B981")));
        QCOMPARE(wb.time->text(), QString());
        QCOMPARE(wb.size->text(), QString());
        QVERIFY(wb.responseBody->toPlainText().isEmpty() && wb.responseBody->isReadOnly());
        QVERIFY(wb.responseHeaders->toPlainText().isEmpty() && wb.responseHeaders->isReadOnly());
        QCOMPARE(wb.responseTabs->tabText(0), QStringLiteral("Body"));
        QCOMPARE(wb.responseTabs->tabText(1), QStringLiteral("Headers"));
        QCOMPARE(wb.history->count(), 0);

        QCOMPARE(wb.method->currentText(), QStringLiteral("GET"));
        QCOMPARE(wb.method->count(), 7);
        // The address is just read, and no request is sent to it.
        QCOMPARE(wb.url->text(), QStringLiteral("https://127.0.0.1/get")); // the echo host, here loopback
        QCOMPARE(wb.url->placeholderText(), QStringLiteral("输入 URL..."));
        QCOMPARE(wb.headers->toPlainText(), QStringLiteral("Content-Type: application/json"));
        QCOMPARE(wb.body->toPlainText(), QString());
        QVERIFY(!wb.ssl->isChecked());
        QCOMPARE(wb.curl->toolTip(), QStringLiteral("复制等效 curl 命令"));
        // GET is selected, yet the body editor starts enabled: the rule applies from the first change.
        QVERIFY(wb.body->isEnabled());
        QCOMPARE(wb.body->placeholderText(), QStringLiteral("{\"key\": \"value\"}"));
        QCOMPARE(wb.requestTabs->tabText(0), QStringLiteral("Params"));
        QCOMPARE(wb.requestTabs->tabText(1), QStringLiteral("Headers"));
        QCOMPARE(wb.requestTabs->tabText(2), QStringLiteral("Body"));
        // isHidden() asks whether the widget itself was hidden. isVisible() would be false for any
        // widget of this window, as it was never shown, and would prove nothing.
        QVERIFY(wb.query->isHidden());
        QCOMPARE(wb.query->toPlainText(), QString());
    }

    void requestRowSizes()
    {
        Workbench wb;
        wb.widget.show();
        QCOMPARE(wb.method->size(), QSize(90, 34));
        QCOMPARE(wb.url->height(), 34);
        QCOMPARE(wb.send->size(), QSize(72, 34));
        QCOMPARE(wb.curl->size(), QSize(64, 34));
        // At a window width of 1160 the history column and the three fixed widgets take 240 + 90 +
        // 72 + 64 = 466, which leaves 694 before margins and spacing. The limit of 500 shows that
        // the field gets the rest without fixing its exact width.
        QVERIFY(wb.url->width() > 500);
    }

    // GET has no row because it is already selected at the start, and selecting it again would not
    // be a change. DELETE belongs to the methods without a body here, along with HEAD and OPTIONS.
    void methodChange_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("bodyEnabled");
        QTest::newRow("POST") << "POST"
                              << "#60A5FA" << true;
        QTest::newRow("PUT") << "PUT"
                             << "#F59E0B" << true;
        QTest::newRow("DELETE") << "DELETE"
                                << "#EF4444" << false;
        QTest::newRow("PATCH") << "PATCH"
                               << "#F59E0B" << true;
        QTest::newRow("HEAD") << "HEAD"
                              << "#10B981" << false;
        QTest::newRow("OPTIONS") << "OPTIONS"
                                 << "#10B981" << false;
    }

    void methodChange()
    {
        QFETCH(QString, method);
        QFETCH(QString, color);
        QFETCH(bool, bodyEnabled);
        Workbench wb;
        // Typed before the change, so the last check can show that switching to a method without a
        // body disables the editor but keeps its text.
        wb.body->setPlainText(QStringLiteral("typed"));
        wb.method->setCurrentText(method);
        // The whole style sheet is compared, so even a changed space in it fails the test. The
        // text colour is the one part that depends on the method: for PUT, %1 becomes #F59E0B.
        QCOMPARE(
            wb.method->styleSheet(),
            QStringLiteral(
                "QComboBox { font-weight: 700; font-size: 13px; color: %1; background: #0D1622; "
                "border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }QComboBox:hover "
                "{ border-color: #60A5FA; }QComboBox QAbstractItemView { background: #0D1622; "
                "color: #F1F5F9; }")
                .arg(color));
        QCOMPARE(wb.body->isEnabled(), bodyEnabled);
        QCOMPARE(wb.body->placeholderText(),
                 bodyEnabled ? QStringLiteral("{\"key\": \"value\"}") : QStringLiteral("此方法不支持 Body"));
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("typed"));
    }

    void bodySurvivesGetAndBack()
    {
        Workbench wb;
        // Leaves GET first, so that the later switch back to it is a real change and applies the
        // body rule.
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.body->setPlainText(QStringLiteral("{\"a\": 1}"));
        wb.method->setCurrentText(QStringLiteral("GET"));
        QVERIFY(!wb.body->isEnabled());
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("{\"a\": 1}"));
        wb.method->setCurrentText(QStringLiteral("POST"));
        QVERIFY(wb.body->isEnabled());
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("{\"a\": 1}"));
    }

    void documentationButtonOpensThePage()
    {
        UrlCatcher catcher;
        // Takes over https links for the whole process, so that the click reaches the catcher and
        // no browser opens. The slot is given by name and called with the URL.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        Workbench wb;
        wb.find<QPushButton>("docButton")->click();
        // Removed before the checks: a failing QCOMPARE returns at once and would leave the
        // handler pointing at a catcher that is already destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The count comes first, since first() must not be called on an empty list; it also shows
        // that one click opens one page.
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().path(), QStringLiteral("/docs/quorvik/brontel"));
        QCOMPARE(catcher.opened.first().scheme(), QStringLiteral("https"));
    }
};

QTEST_MAIN(TestWorkbenchFrame)
#include "tst_workbench_frame.moc"
