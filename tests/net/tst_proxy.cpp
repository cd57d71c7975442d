// A proxy from the environment (http_proxy, https_proxy, no_proxy), as a
// recording proxy on loopback receives it: the page names the proxy and
// shows what it received, the whole URL on a plain http request line and
// the CONNECT that opens a tunnel for https; no_proxy and loopback go
// straight. The host names never resolve: only the proxy can reach them.
#include "LocalServer.h"
#include "RunRequest.h"
#include "core/net/RequestRunner.h"
#include "core/wire/WireHead.h"
#include "gui/words/ExchangeText.h"

#include <QTest>

using brontel::net::Request;
using brontel::net::RequestRunner;
using brontel::net::Response;
using testsupport::LocalServer;

class TestProxy : public QObject
{
    Q_OBJECT

    LocalServer m_proxy;
    LocalServer m_direct;

    static Response run(const Request& request) { return testsupport::runRequest(request); }

    static QString pageOf(const Response& response)
    {
        return brontel::words::pageText(brontel::words::pageSections(response.exchange, {}));
    }

    QString proxyName() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_proxy.serverPort()); }

private slots:
    void initTestCase()
    {
        LocalServer::Response ok;
        ok.body = "via the proxy";
        m_proxy.route("http://proxied.test/x", ok);
        m_proxy.route("http://proxied.test:8080/", ok);
        LocalServer::Response refused;
        refused.status = 403;
        refused.reason = "Forbidden";
        m_proxy.route("proxied.test:443", refused);
        m_proxy.route("proxied.test:8443", refused);
        LocalServer::Response direct;
        direct.body = "direct";
        m_direct.route("/d", direct);
        // Credentials of the proxy's own never show on the page.
        const QByteArray proxy = QStringLiteral("http://bob:hidden@127.0.0.1:%1").arg(m_proxy.serverPort()).toLatin1();
        qputenv("http_proxy", proxy);
        qputenv("https_proxy", proxy);
        qputenv("no_proxy", "skipped.test");
    }

    void cleanupTestCase()
    {
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        qunsetenv("no_proxy");
    }

    void init() { m_proxy.requests.clear(); }

    void plainHttpNamesTheWholeUrl_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET with a query") << "GET" << "http://proxied.test/x?q=1&k=a b" << QByteArray();
        QTest::newRow("POST") << "POST" << "http://proxied.test/x" << QByteArray("a=1");
        QTest::newRow("a port and no path") << "GET" << "http://proxied.test:8080" << QByteArray();
    }

    void plainHttpNamesTheWholeUrl()
    {
        QFETCH(QString, method);
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        Request request;
        request.method = method;
        request.url = QUrl(url);
        request.headers = {{"X-A", "1"}};
        request.body = body;
        const Response response = run(request);
        QCOMPARE(response.status(), 200);
        QCOMPARE(m_proxy.requests.size(), 1);
        const LocalServer::Request& arrived = m_proxy.requests.constFirst();
        QVERIFY2(arrived.target.startsWith("http://proxied.test"), arrived.target.constData());
        QCOMPARE(QString::fromLatin1(brontel::wire::rawRequest(response.exchange.request())),
                 QString::fromLatin1(arrived.head + "\r\n\r\n" + arrived.body));
        const QString page = pageOf(response);
        QVERIFY2(page.contains(QStringLiteral("经代理 %1 发出（环境变量里的代理）").arg(proxyName())), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("hidden")));
    }

    void httpsOpensATunnel_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("the default port") << "https://proxied.test/y";
        QTest::newRow("a port of its own") << "https://proxied.test:8443/y";
    }

    void httpsOpensATunnel()
    {
        QFETCH(QString, url);
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(url);
        request.headers = {{"User-Agent", "me/1"}, {"Authorization", "Bearer s3cret"}};
        const Response response = run(request);
        QCOMPARE(m_proxy.requests.size(), 1);
        const LocalServer::Request& arrived = m_proxy.requests.constFirst();
        QCOMPARE(arrived.method, QByteArray("CONNECT"));
        // The tunnel carries nothing of the request's own but its agent.
        QVERIFY(!arrived.head.contains("s3cret"));
        const auto& hop = response.exchange.hops.constFirst();
        QCOMPARE(QString::fromLatin1(brontel::wire::rawRequest(hop.tunnel)),
                 QString::fromLatin1(arrived.head + "\r\n\r\n"));
        const QString page = pageOf(response);
        QVERIFY2(page.contains(QStringLiteral("经代理 %1 的隧道发出（环境变量里的代理）：上面是服务器在隧道里收到的请求，代理收到的是：\n%2\n")
                                   .arg(proxyName(), QString::fromLatin1(arrived.head).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))),
                 qPrintable(page));
    }

    // no_proxy and loopback go straight: nothing reaches the proxy, and the
    // page names none.
    void straightPast_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::newRow("no_proxy") << "http://skipped.test/x" << 0;
        QTest::newRow("loopback") << m_direct.url(QStringLiteral("/d")) << 200;
    }

    void straightPast()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(url);
        const Response response = run(request);
        QCOMPARE(response.status(), status);
        QCOMPARE(m_proxy.requests.size(), 0);
        QVERIFY(response.exchange.hops.constFirst().proxy.isEmpty());
        QVERIFY(!pageOf(response).contains(QStringLiteral("经代理")));
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
