// The pages not on screen when the window opens (the request's Body and
// Options, the response's Headers and Exchange, the picture and the live
// view) are made when first shown or used: clicked, they are there and
// work; made after a switch to English, they are English; a request sent
// before any of them was opened goes out with their defaults and fills
// them.
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "gui/request/OptionsEditor.h"
#include "gui/request/RequestEditors.h"
#include "gui/response/ExchangePage.h"
#include "gui/response/LiveBodyView.h"
#include "gui/response/PictureView.h"
#include "gui/response/ResponseTextEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using testsupport::LocalServer;

namespace {

void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// A window as the program opens it (the test fixture makes some pages at once).
struct Window
{
    Window() { testsupport::useLoopbackServices(); }
    brontel::HttpWidget widget;

    template <typename T> T* find(const char* name = nullptr) const
    {
        return name ? widget.findChild<T*>(QString::fromLatin1(name)) : widget.findChild<T*>();
    }
    QTabWidget* requestTabs() const { return find<QTabWidget>("requestTabs"); }
    QTabWidget* responseTabs() const { return find<QTabWidget>("responseTabs"); }
    bool notMadeYet() const
    {
        return !find<brontel::BodyEdit>() && !find<brontel::OptionsEditor>() &&
               !find<brontel::ExchangePage>() && !find<QWidget>("responseHeaders") &&
               !find<brontel::PictureView>() && !find<brontel::LiveBodyView>();
    }
};

} // namespace

class TestPagesOnDemand : public QObject
{
    Q_OBJECT

    LocalServer m_server;

private slots:
    void initTestCase() { m_server.routeChain("/hop", 2); }
    // A test that fails half-way in English leaves the next one in Chinese.
    void cleanup() { brontel::LanguageManager::instance().setLanguage(0); }

    void madeWhenTheirTabIsClicked()
    {
        Window w;
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        QVERIFY(w.notMadeYet());
        // The tabs are there, with their names.
        QCOMPARE(w.requestTabs()->count(), 4);
        QCOMPARE(w.requestTabs()->tabText(3), QStringLiteral("选项"));
        QCOMPARE(w.responseTabs()->tabText(2), QStringLiteral("交换"));

        clickTab(w.requestTabs(), 2);
        auto* body = w.find<brontel::BodyEdit>("bodyEdit");
        QVERIFY(body);
        BRONTEL_WAIT_UNTIL(body->isVisible() && body->width() > 400, 5000);
        // GET is selected, yet the body editor starts enabled, as always.
        QVERIFY(body->isEnabled());
        QVERIFY(w.find<QComboBox>("bodyModeCombo")->isVisible());
        body->setFocus();
        QTest::keyClicks(body, QStringLiteral("{\"a\": 1}"));
        QCOMPARE(body->toPlainText(), QStringLiteral("{\"a\": 1}"));

        clickTab(w.requestTabs(), 3);
        auto* follow = w.find<QCheckBox>("followRedirectsCheck");
        QVERIFY(follow);
        BRONTEL_WAIT_UNTIL(follow->isVisible(), 5000);
        QVERIFY(follow->isChecked());
        QTest::mouseClick(follow, Qt::LeftButton, {}, QPoint(8, follow->height() / 2));
        QCOMPARE(w.requestTabs()->tabText(3), QStringLiteral("选项 (1)"));

        clickTab(w.responseTabs(), 1);
        auto* headers = w.find<brontel::ResponseTextEdit>("responseHeaders");
        QVERIFY(headers);
        BRONTEL_WAIT_UNTIL(headers->isVisible() && headers->height() > 50, 5000);
        clickTab(w.responseTabs(), 2);
        auto* exchange = w.find<brontel::ResponseTextEdit>("exchangeView");
        QVERIFY(exchange);
        BRONTEL_WAIT_UNTIL(exchange->isVisible() && exchange->height() > 50, 5000);
        QVERIFY(w.find<QPushButton>("copyExchangeButton")->isVisible());
        QVERIFY(!w.find<QPushButton>("copyExchangeButton")->isEnabled()); // nothing to copy yet
    }

    void madeInTheLanguageShown()
    {
        Window w;
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        auto* language = w.find<QComboBox>("langCombo");
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Down);
        QVERIFY(w.notMadeYet());

        QCOMPARE(w.requestTabs()->tabText(3), QStringLiteral("Options"));
        clickTab(w.requestTabs(), 3);
        QCOMPARE(w.find<QCheckBox>("followRedirectsCheck")->text(), QStringLiteral("Follow redirects"));
        clickTab(w.responseTabs(), 2);
        QCOMPARE(w.find<QPushButton>("copyExchangeButton")->text(), QStringLiteral("Copy page"));
        // And back: the made pages follow the switch like the rest.
        QTest::keyClick(language, Qt::Key_Up);
        QCOMPARE(w.find<QCheckBox>("followRedirectsCheck")->text(), QStringLiteral("跟随重定向"));
        QCOMPARE(w.find<QPushButton>("copyExchangeButton")->text(), QStringLiteral("复制本页"));
    }

    // Sent before any page was opened: the options' defaults hold (the
    // redirects are followed) and the answer fills the pages.
    void aSendBeforeThePagesWereOpened()
    {
        Window w;
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        auto* url = w.find<QLineEdit>("urlEdit");
        url->setText(m_server.url(QStringLiteral("/hop/0")));
        m_server.requests.clear();
        url->setFocus();
        QTest::keyClick(url, Qt::Key_Return);
        auto* status = w.find<QLabel>("statusLabel");
        BRONTEL_WAIT_UNTIL(status->text().startsWith(QStringLiteral("200")), 10000);
        QCOMPARE(m_server.requests.size(), 3);
        QCOMPARE(w.requestTabs()->tabText(3), QStringLiteral("选项"));
        // The body editor took the method's rule at the send.
        QVERIFY(!w.find<brontel::BodyEdit>("bodyEdit")->isEnabled());
        clickTab(w.responseTabs(), 2);
        const QString page = w.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
        QVERIFY2(page.contains(QStringLiteral("/hop/2")), qPrintable(page));
        clickTab(w.responseTabs(), 1);
        QVERIFY(w.find<brontel::ResponseTextEdit>("responseHeaders")
                    ->toPlainText()
                    .contains(QStringLiteral("Content-Length")));
    }
};

QTEST_MAIN(TestPagesOnDemand)
#include "tst_pages_on_demand.moc"
