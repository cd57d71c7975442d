// The request over HTTP/2 at a real server (Debian's nginx, TLS with ALPN,
// certificates of the test's own authority): header values outside ASCII,
// which the network layer's HTTP/2 writer cannot carry, go over HTTP/1.1
// and arrive whole; the form type goes on both versions; the page says
// which version went and why.
#include "Nginx.h"
#include "RunRequest.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/RequestRunner.h"
#include "gui/words/ExchangeText.h"

#include <QSslConfiguration>
#include <QTest>

using brontel::net::Request;
using brontel::net::RequestRunner;
using brontel::net::Response;

class TestHttp2 : public QObject
{
    Q_OBJECT

    testsupport::TestPki m_pki;
    std::unique_ptr<testsupport::Nginx> m_nginx;

    static Response run(const Request& request) { return testsupport::runRequest(request); }

    // What nginx says arrived: "name=value" lines.
    static QHash<QString, QString> arrived(const Response& response)
    {
        QHash<QString, QString> fields;
        for (const QString& line : QString::fromUtf8(response.body.join()).split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(QLatin1Char('='));
            if (at > 0)
                fields.insert(line.left(at), line.mid(at + 1));
        }
        return fields;
    }

private slots:
    void initTestCase()
    {
        if (testsupport::Nginx::program().isEmpty())
            QSKIP("nginx is not installed (scripts/test installs it)");
        QVERIFY2(m_pki.isValid(), "no test authority");
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(m_pki.authority());
        QSslConfiguration::setDefaultConfiguration(trusted);
        m_nginx = std::make_unique<testsupport::Nginx>(
            m_pki.issue(QStringLiteral("nginx"), QStringLiteral("IP:127.0.0.1")));
        QVERIFY2(m_nginx->isRunning(), "nginx did not start");
    }

    void headerValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("http2");
        QTest::newRow("ASCII goes over HTTP/2") << "en" << true;
        QTest::newRow("Chinese") << QStringLiteral("中文值") << false;
        QTest::newRow("an accent") << QStringLiteral("café") << false;
        QTest::newRow("an emoji") << QStringLiteral("ok 😀") << false;
    }

    void headerValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, http2);
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(m_nginx->url(QStringLiteral("/lang")));
        request.headers = {{"X-Lang", value.toUtf8()}};
        const Response response = run(request);
        QVERIFY2(response.status() == 200, qPrintable(response.errorText() + m_nginx->errorLog()));
        const auto fields = arrived(response);
        QCOMPARE(fields.value(QStringLiteral("x-lang")), value);
        QCOMPARE(fields.value(QStringLiteral("protocol")),
                 http2 ? QStringLiteral("HTTP/2.0") : QStringLiteral("HTTP/1.1"));
        const auto& hop = response.exchange.hops.constFirst();
        QCOMPARE(hop.http2, http2);
        QCOMPARE(response.exchange.request().version, http2 ? QByteArray("HTTP/2") : QByteArray("HTTP/1.1"));
        QCOMPARE(hop.http2Avoided, !http2);
        const QString page = brontel::words::pageText(brontel::words::pageSections(response.exchange, {}));
        QCOMPARE(page.contains(QStringLiteral("（走 HTTP/1.1：请求头的值里有 ASCII 以外的字节")), !http2);
    }

    // A POST with a body and no type: the form type, on either version.
    void theFormTypeOnBothVersions_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("protocol");
        QTest::newRow("HTTP/2") << QByteArray("en") << "HTTP/2.0";
        QTest::newRow("HTTP/1.1") << QByteArray("\xe4\xb8\xad") << "HTTP/1.1";
    }

    void theFormTypeOnBothVersions()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, protocol);
        Request request;
        request.method = QStringLiteral("POST");
        request.url = QUrl(m_nginx->url(QStringLiteral("/form")));
        request.headers = {{"X-Lang", extra}};
        request.body = "a=1";
        const Response response = run(request);
        QCOMPARE(response.status(), 200);
        const auto fields = arrived(response);
        QCOMPARE(fields.value(QStringLiteral("protocol")), protocol);
        QCOMPARE(fields.value(QStringLiteral("content-type")), QStringLiteral("application/x-www-form-urlencoded"));
        QCOMPARE(fields.value(QStringLiteral("body-length")), QStringLiteral("3"));
        bool shown = false;
        for (const auto& [name, value] : response.exchange.request().lines)
            shown = shown || (name.compare("content-type", Qt::CaseInsensitive) == 0 &&
                              value == "application/x-www-form-urlencoded");
        QVERIFY(shown);
    }
};

QTEST_GUILESS_MAIN(TestHttp2)
#include "tst_http2.moc"
