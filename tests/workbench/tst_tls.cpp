// The "SSL" box against an HTTPS server with a self-signed certificate:
// unchecked always verifies, checked never does, whatever came before.
#include "TlsServer.h"
#include "Workbench.h"

#include <QTest>

using testsupport::Workbench;

class TestTls : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TlsServer> m_server;

    static void expectVerifiedFailure(Workbench& wb)
    {
        wb.ssl->setChecked(false);
        QVERIFY(wb.sendAndWait());
        QVERIFY2(wb.status->text().startsWith(QLatin1String("0 ")), qPrintable(wb.status->text()));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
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
        m_server = std::make_unique<testsupport::TlsServer>();
        QVERIFY2(m_server->isRunning(), "TLS server did not start");
    }

    void uncheckedVerifiesEvenAfterAnUnverifiedSuccess()
    {
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/")));
        expectUnverifiedSuccess(wb);
        expectVerifiedFailure(wb);
        expectUnverifiedSuccess(wb);
        expectVerifiedFailure(wb);
    }

    void checkedSucceedsRightAfterAVerifiedFailure()
    {
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/a")));
        expectVerifiedFailure(wb);
        expectUnverifiedSuccess(wb);
        expectUnverifiedSuccess(wb);
    }
};

QTEST_MAIN(TestTls)
#include "tst_tls.moc"
