// The "SSL" box against HTTPS servers on loopback: unchecked always
// verifies, checked never does, whatever came before, and redirects to other
// hosts are followed as Qt's default policy follows them.
#include "LocalServer.h"
#include "Names.h"
#include "TlsServer.h"
#include "Workbench.h"

#include <QSslConfiguration>
#include <QTest>

using testsupport::Workbench;

// Runs a check helper and ends the test when it failed: QVERIFY inside a
// helper only returns from the helper.
#define EXPECT(check)                                                                                        \
    do {                                                                                                     \
        check;                                                                                               \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

// The servers are started once in initTestCase() and shared by the tests, while each test builds
// its own Workbench so that no connection or box state comes over from another test. Checking the
// box means that verification is skipped, so ssl->setChecked(false) is the strict case.
class TestTls : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TlsServer> m_server;
    // Certificates of a test authority that this process trusts.
    testsupport::TestPki m_pki;
    std::unique_ptr<testsupport::TlsServer> m_landing;   // trusted, for 127.0.0.1
    std::unique_ptr<testsupport::TlsServer> m_untrusted; // self-signed, for 127.0.0.1
    std::unique_ptr<testsupport::TlsServer> m_toLanding; // trusted, for localhost
    // Trusted itself, it redirects to m_untrusted, so a failure behind it comes from the second
    // hop.
    std::unique_ptr<testsupport::TlsServer> m_toUntrusted;
    std::unique_ptr<testsupport::LocalServer> m_plain;

    // Sets the box itself but not the URL, which the caller must have filled in. The same
    // Workbench may be passed repeatedly, which is how the tests build their sequences.
    static void expectVerifiedFailure(Workbench& wb)
    {
        wb.ssl->setChecked(false);
        QVERIFY(wb.sendAndWait());
        // A request that got no HTTP answer shows status 0. The space belongs to the match, so the
        // zero has to stand alone as the code.
        QVERIFY2(wb.status->text().startsWith(QLatin1String("0 ")), qPrintable(wb.status->text()));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        // The body may hold an error text, so it is not required to be empty; it just must not be
        // the server's answer.
        QVERIFY(wb.responseBody->toPlainText() != QLatin1String("tls-ok"));
    }

    static void expectUnverifiedSuccess(Workbench& wb)
    {
        wb.ssl->setChecked(true);
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("tls-ok"));
    }

private slots:
    void initTestCase()
    {
        // Built without a certificate from m_pki, this server is the one that must fail
        // verification in the tests that use no redirect.
        m_server = std::make_unique<testsupport::TlsServer>();
        QVERIFY2(m_server->isRunning(), "TLS server did not start");

        QVERIFY2(m_pki.isValid(), "no test authority");
        // Extends the current default instead of starting from an empty configuration, so its
        // other settings stay. The change applies to the whole process and is not undone, so it
        // must come before the first request that relies on the test authority.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(m_pki.authority());
        QSslConfiguration::setDefaultConfiguration(trusted);
        m_landing = std::make_unique<testsupport::TlsServer>(
            m_pki.issue(QStringLiteral("landing"), QStringLiteral("IP:127.0.0.1")));
        // Issued for the same address as m_landing, so the name matches and the missing trust is
        // what makes verification fail.
        m_untrusted = std::make_unique<testsupport::TlsServer>(
            m_pki.issue(QStringLiteral("untrusted"), QStringLiteral("IP:127.0.0.1"), true));
        QVERIFY(m_landing->isRunning() && m_untrusted->isRunning());
        const auto localhost = m_pki.issue(QStringLiteral("localhost"), QStringLiteral("DNS:localhost"));
        m_toLanding =
            std::make_unique<testsupport::TlsServer>(localhost, m_landing->url(QStringLiteral("/landed")));
        m_toUntrusted =
            std::make_unique<testsupport::TlsServer>(localhost, m_untrusted->url(QStringLiteral("/landed")));
        QVERIFY(m_toLanding->isRunning() && m_toUntrusted->isRunning());
        m_plain = std::make_unique<testsupport::LocalServer>();
        testsupport::LocalServer::Response redirect;
        redirect.status = 302;
        redirect.reason = "Found";
        // The Location is absolute, since the target differs in scheme and port from the plain
        // server.
        redirect.headers = {{"Location", m_landing->url(QStringLiteral("/landed")).toUtf8()}};
        m_plain->route("/redir", redirect);
    }

    void redirectsToOtherHostsAreFollowed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("skipVerification");
        QTest::addColumn<bool>("lands");
        const QString fromLocalhost = m_toLanding->url(QStringLiteral("/redir"), QStringLiteral("localhost"));
        const QString toUntrusted = m_toUntrusted->url(QStringLiteral("/redir"), QStringLiteral("localhost"));
        QTest::newRow("verified, https to https on another host") << fromLocalhost << false << true;
        QTest::newRow("unverified, https to https on another host") << fromLocalhost << true << true;
        QTest::newRow("verified, http to https on another host")
            << m_plain->url(QStringLiteral("/redir")) << false << true;
        // This row and the next use the same URL and differ in the box alone, so the different
        // outcome is due to verification of the second host.
        QTest::newRow("unverified, to a host that would not verify") << toUntrusted << true << true;
        QTest::newRow("verified, to a host that does not verify") << toUntrusted << false << false;
    }

    void redirectsToOtherHostsAreFollowed()
    {
        QFETCH(QString, url);
        QFETCH(bool, skipVerification);
        QFETCH(bool, lands);
        // The pattern takes in the slashes and the port colon, so it matches the host part and not
        // a path. The plain HTTP row does not match and runs without the name localhost.
        if (url.contains(QLatin1String("//localhost:")))
            BRONTEL_NEEDS_LOCALHOST();
        Workbench wb;
        wb.url->setText(url);
        wb.ssl->setChecked(skipVerification);
        QVERIFY(wb.sendAndWait());
        if (lands) {
            QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
            QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("tls-ok"));
        } else {
            // The exact error is left open: what counts is that neither a 200 nor the landing
            // page's body is shown.
            QVERIFY2(!wb.status->text().startsWith(QLatin1String("200")), qPrintable(wb.status->text()));
            QVERIFY(wb.responseBody->toPlainText() != QLatin1String("tls-ok"));
        }
    }

    void verifiedAfterAnUnverifiedRedirectStillVerifies()
    {
        // An unverified request lands on the untrusted host through a
        // redirect; a verified one to that host must not reuse its connection.
        BRONTEL_NEEDS_LOCALHOST();
        Workbench wb;
        wb.url->setText(m_toUntrusted->url(QStringLiteral("/redir"), QStringLiteral("localhost")));
        wb.ssl->setChecked(true);
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        // The Workbench must stay the same one, because a new one would have no earlier connection
        // to reuse. The request now goes straight to the untrusted host, without the trusted first
        // hop.
        wb.url->setText(m_untrusted->url(QStringLiteral("/landed")));
        EXPECT(expectVerifiedFailure(wb));
    }

    // Begins with a success so that an unverified connection exists before the first strict
    // request, then repeats the pair to catch state that builds up over several switches.
    void uncheckedVerifiesEvenAfterAnUnverifiedSuccess()
    {
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/")));
        EXPECT(expectUnverifiedSuccess(wb));
        EXPECT(expectVerifiedFailure(wb));
        EXPECT(expectUnverifiedSuccess(wb));
        EXPECT(expectVerifiedFailure(wb));
    }

    // The reverse order: a failure comes first and must not stick to the host. The second success
    // covers a repeat with the box unchanged.
    void checkedSucceedsRightAfterAVerifiedFailure()
    {
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/a")));
        EXPECT(expectVerifiedFailure(wb));
        EXPECT(expectUnverifiedSuccess(wb));
        EXPECT(expectUnverifiedSuccess(wb));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestTls)
#include "tst_tls.moc"
