// The Options page as a user sets it: the tab counts what differs from the
// defaults, the request goes by it, the copied command carries it and real
// curl run with that command does what the request did; the history and a
// pasted command set the page; a bad value sends nothing.
#include "LocalServer.h"
#include "Modal.h"
#include "Nginx.h"
#include "RunBash.h"
#include "Wait.h"
#include "Workbench.h"
#include "gui/response/ResponseTextEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

class TestOptionsPage : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    // Runs a copied command with real curl; its exit code.
    static int runCurl(const QString& command)
    {
        return testsupport::runBash(command + QStringLiteral(" --silent --noproxy '*'")).second;
    }

    static QString exchangePage(Workbench& wb)
    {
        return wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
    }

private slots:
    void initTestCase() { m_server.routeChain("/hop", 10); }

    void redirectsAsSetOnThePage()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/hop/0")));
        QTest::mouseClick(wb.requestTabs->tabBar(), Qt::LeftButton, {},
                          wb.requestTabs->tabBar()->tabRect(3).center());
        QCOMPARE(wb.requestTabs->tabText(3), QStringLiteral("选项"));
        auto* follow = wb.find<QCheckBox>("followRedirectsCheck");
        QVERIFY(follow->isVisible() && follow->isChecked());

        // Not followed: the answer is the redirect, and curl does the same.
        QTest::mouseClick(follow, Qt::LeftButton, {}, QPoint(8, follow->height() / 2));
        QVERIFY(!follow->isChecked());
        QCOMPARE(wb.requestTabs->tabText(3), QStringLiteral("选项 (1)"));
        QVERIFY(wb.sendAndWait());
        QVERIFY2(wb.status->text().startsWith(QStringLiteral("302")), qPrintable(wb.status->text()));
        QCOMPARE(m_server.requests.size(), 1);
        QVERIFY(exchangePage(wb).contains(QStringLiteral("不跟随重定向")));
        QTest::mouseClick(wb.curl, Qt::LeftButton);
        const QString notFollowing = QGuiApplication::clipboard()->text();
        QVERIFY2(!notFollowing.contains(QStringLiteral("-L")), qPrintable(notFollowing));
        QCOMPARE(runCurl(notFollowing), 0);
        QCOMPARE(m_server.requests.size(), 2);

        // Three hops at most: four requests, here and with curl (which
        // says it stopped).
        QTest::mouseClick(follow, Qt::LeftButton, {}, QPoint(8, follow->height() / 2));
        auto* most = wb.find<QSpinBox>("maxRedirectsSpin");
        most->setFocus();
        QTest::keyClick(most, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(most, QStringLiteral("3"));
        QCOMPARE(most->value(), 3);
        QCOMPARE(wb.requestTabs->tabText(3), QStringLiteral("选项 (1)"));
        m_server.requests.clear();
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 4);
        QTest::mouseClick(wb.curl, Qt::LeftButton);
        const QString threeHops = QGuiApplication::clipboard()->text();
        QVERIFY2(threeHops.contains(QStringLiteral("-L --max-redirs \"3\"")), qPrintable(threeHops));
        QCOMPARE(runCurl(threeHops), 47); // curl: the most redirects were followed
        QCOMPARE(m_server.requests.size(), 8);

        // The history keeps the page; a pasted command sets it.
        most->setValue(20);
        QCOMPARE(wb.requestTabs->tabText(3), QStringLiteral("选项"));
        QTest::mouseClick(wb.history->viewport(), Qt::LeftButton, {},
                          wb.history->visualItemRect(wb.history->item(0)).center());
        QCOMPARE(most->value(), 3);
        QGuiApplication::clipboard()->setText(
            QStringLiteral("curl -m 2.5 --http1.1 %1").arg(m_server.url(QStringLiteral("/hop/9"))));
        wb.url->clear();
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(wb.find<QLineEdit>("totalTimeoutEdit")->text(), QStringLiteral("2.5"));
        QCOMPARE(wb.find<QComboBox>("versionCombo")->currentIndex(), 1);
        QVERIFY(!follow->isChecked()); // no -L: curl would not follow
        QCOMPARE(wb.requestTabs->tabText(3), QStringLiteral("选项 (3)"));
    }

    // A server that asks for a client certificate: refused without one;
    // with an encrypted key the passphrase is asked at each send, used, and
    // never kept (a cancelled question sends nothing).
    void aClientKeyAsksItsPassphrase()
    {
        if (testsupport::Nginx::program().isEmpty())
            QSKIP("nginx is not installed (scripts/test installs it)");
        testsupport::TestPki pki;
        testsupport::Nginx nginx(pki.issue(QStringLiteral("nginx"), QStringLiteral("IP:127.0.0.1")),
                                 pki.authorityFile());
        QVERIFY(nginx.isRunning());
        const testsupport::TestPki::Pair me = pki.issue(QStringLiteral("me"), QStringLiteral("DNS:me"));
        const QString locked = pki.encryptedKey(me, QStringLiteral("s3cret"));
        Workbench wb;
        wb.widget.show();
        wb.url->setText(nginx.url(QStringLiteral("/who")));
        wb.requestTabs->setCurrentIndex(3);
        QTest::keyClicks(wb.find<QLineEdit>("caFileEdit"), pki.authorityFile());
        QVERIFY(wb.sendAndWait());
        QVERIFY2(wb.status->text().startsWith(QStringLiteral("400")), qPrintable(wb.status->text()));

        QTest::keyClicks(wb.find<QLineEdit>("certFileEdit"), me.cert);
        QTest::keyClicks(wb.find<QLineEdit>("keyFileEdit"), locked);
        QCOMPARE(wb.requestTabs->tabText(3), QStringLiteral("选项 (2)"));
        QString asked;
        testsupport::onNextModal<QInputDialog>([&](QInputDialog* dialog) {
            asked = dialog->labelText();
            dialog->setTextValue(QStringLiteral("s3cret"));
            dialog->accept();
        });
        QVERIFY(wb.sendAndWait());
        QVERIFY2(asked.contains(locked), qPrintable(asked));
        QVERIFY2(wb.status->text().startsWith(QStringLiteral("200")),
                 qPrintable(wb.status->text() + nginx.errorLog()));
        QVERIFY(wb.responseBody->toPlainText().contains(QStringLiteral("client=CN=me")));

        bool askedAgain = false;
        testsupport::onNextModal<QInputDialog>([&](QInputDialog* dialog) {
            askedAgain = true;
            dialog->reject();
        });
        wb.send->click();
        QVERIFY(askedAgain);
        QVERIFY(!wb.isBusy());
    }

    // A plain http request does not use the client key: its passphrase is
    // not asked for, and the request goes.
    void aPlainRequestDoesNotAskThePassphrase()
    {
        testsupport::TestPki pki;
        const testsupport::TestPki::Pair me = pki.issue(QStringLiteral("me"), QStringLiteral("DNS:me"));
        const QString locked = pki.encryptedKey(me, QStringLiteral("s3cret"));
        Workbench wb;
        wb.widget.show();
        wb.url->setText(m_server.url(QStringLiteral("/hop/10")));
        wb.requestTabs->setCurrentIndex(3);
        QTest::keyClicks(wb.find<QLineEdit>("certFileEdit"), me.cert);
        QTest::keyClicks(wb.find<QLineEdit>("keyFileEdit"), locked);
        bool asked = false;
        {
            const auto watch = testsupport::watchModal<QInputDialog>([&asked](QInputDialog* dialog) {
                asked = true;
                dialog->reject();
            });
            QVERIFY(wb.sendAndWait());
        }
        QVERIFY(!asked);
        QVERIFY2(wb.status->text().startsWith(QStringLiteral("200")), qPrintable(wb.status->text()));
    }

    // A time that is no number of seconds sends nothing, and says which.
    void aBadValueSendsNothing()
    {
        Workbench wb;
        wb.widget.show();
        wb.url->setText(m_server.url(QStringLiteral("/hop/10")));
        wb.requestTabs->setCurrentIndex(3);
        auto* connect = wb.find<QLineEdit>("connectTimeoutEdit");
        connect->setFocus();
        QTest::keyClicks(connect, QStringLiteral("ten"));
        m_server.requests.clear();
        wb.send->click();
        QVERIFY(!wb.isBusy());
        QVERIFY(m_server.requests.isEmpty());
        QVERIFY2(wb.status->text().contains(QStringLiteral("ten")), qPrintable(wb.status->text()));
        auto* proxy = wb.find<QComboBox>("proxyCombo");
        connect->clear();
        proxy->setFocus();
        QTest::keyClick(proxy, Qt::Key_End);
        QCOMPARE(proxy->currentIndex(), 2);
        QTest::keyClicks(wb.find<QLineEdit>("proxyUrlEdit"), QStringLiteral("ftp://p:1"));
        wb.send->click();
        QVERIFY(m_server.requests.isEmpty());
        QVERIFY2(wb.status->text().contains(QStringLiteral("ftp://p:1")), qPrintable(wb.status->text()));
    }

    // A client certificate whose own public key does not decode is named
    // before anything goes out (reading it through the toolkit crashed).
    void aCertificateWhoseKeyDoesNotDecode()
    {
        testsupport::TestPki pki;
        const testsupport::TestPki::Pair me = pki.issue(QStringLiteral("me"), QStringLiteral("DNS:me"));
        const QString broken = pki.brokenPublicKey(me);
        QVERIFY(!broken.isEmpty());
        Workbench wb;
        wb.widget.show();
        // Over TLS, where the certificate is used (nothing listens there).
        wb.url->setText(QStringLiteral("https://127.0.0.1:1/x"));
        wb.requestTabs->setCurrentIndex(3);
        QTest::keyClicks(wb.find<QLineEdit>("certFileEdit"), broken);
        QTest::keyClicks(wb.find<QLineEdit>("keyFileEdit"), me.key);
        m_server.requests.clear();
        QTest::keyClick(wb.url, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!wb.isBusy());
        QVERIFY(m_server.requests.isEmpty());
        QCOMPARE(wb.status->text(), QStringLiteral("证书里的公钥无法读取：") + broken);
    }
};

QTEST_MAIN(TestOptionsPage)
#include "tst_options_page.moc"
