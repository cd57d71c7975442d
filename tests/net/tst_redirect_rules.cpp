// The rules a redirect is followed by: the next method and body, where a
// Location points, which typed lines go on, and why a chain stops.
#include "core/net/RedirectRules.h"

#include <QTest>

using brontel::net::HeaderList;
using brontel::net::Request;
using brontel::net::redirect::Stop;

Q_DECLARE_METATYPE(brontel::net::redirect::Stop)

namespace {

Request typed(const QString& method, const QString& url, const QByteArray& body = QByteArray())
{
    Request request;
    request.method = method;
    request.url = QUrl(url);
    request.body = body;
    request.headers = {{"Authorization", "Bearer s3cret"},
                       {"Cookie", "sid=1"},
                       {"Proxy-Authorization", "Basic eA=="},
                       {"Content-Type", "application/json"},
                       {"X-Keep", "1"}};
    return request;
}

QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* word : list)
        out.append(QString::fromLatin1(word));
    return out;
}

QStringList names(const HeaderList& lines)
{
    QStringList out;
    for (const auto& line : lines)
        out.append(QString::fromLatin1(line.first));
    return out;
}

QStringList names(const QList<QByteArray>& lines)
{
    QStringList out;
    for (const QByteArray& line : lines)
        out.append(QString::fromLatin1(line));
    return out;
}

} // namespace

class TestRedirectRules : public QObject
{
    Q_OBJECT

private slots:
    void methodAndBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("nextMethod");
        QTest::addColumn<bool>("keepsBody");
        QTest::newRow("301 POST") << 301 << "POST" << "GET" << false;
        QTest::newRow("302 POST") << 302 << "POST" << "GET" << false;
        QTest::newRow("301 PUT keeps") << 301 << "PUT" << "PUT" << true;
        QTest::newRow("302 PATCH keeps") << 302 << "PATCH" << "PATCH" << true;
        QTest::newRow("302 GET") << 302 << "GET" << "GET" << true;
        QTest::newRow("302 HEAD") << 302 << "HEAD" << "HEAD" << true;
        QTest::newRow("303 POST") << 303 << "POST" << "GET" << false;
        QTest::newRow("303 PUT") << 303 << "PUT" << "GET" << false;
        QTest::newRow("303 DELETE") << 303 << "DELETE" << "GET" << false;
        QTest::newRow("303 HEAD stays") << 303 << "HEAD" << "HEAD" << true;
        QTest::newRow("307 POST") << 307 << "POST" << "POST" << true;
        QTest::newRow("308 POST") << 308 << "POST" << "POST" << true;
        QTest::newRow("308 a method of its own") << 308 << "PURGE" << "PURGE" << true;
    }

    void methodAndBody()
    {
        QFETCH(int, status);
        QFETCH(QString, method);
        QFETCH(QString, nextMethod);
        QFETCH(bool, keepsBody);
        const QByteArray body = method == QLatin1String("GET") || method == QLatin1String("HEAD") ? "" : "a=1";
        const Request first = typed(method, QStringLiteral("http://a.test/x"), body);
        const auto step = brontel::net::redirect::next(first, first, status, "/y", 0);
        QCOMPARE(step.stop, Stop::None);
        QCOMPARE(step.next.method, nextMethod);
        QCOMPARE(step.next.body, keepsBody ? body : QByteArray());
        // The lines of a dropped body go with it; every other line stays.
        const QStringList expected = keepsBody ? words({"Authorization", "Cookie", "Proxy-Authorization",
                                                             "Content-Type", "X-Keep"})
                                               : words({"Authorization", "Cookie", "Proxy-Authorization", "X-Keep"});
        QCOMPARE(names(step.next.headers), expected);
        QCOMPARE(names(step.bodyLines), keepsBody ? QStringList() : words({"Content-Type"}));
    }

    void whereItPoints_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("target");
        QTest::newRow("absolute path") << "http://a.test/x/y?q=1" << QByteArray("/z") << "http://a.test/z";
        QTest::newRow("relative path") << "http://a.test/x/y" << QByteArray("z?k=v") << "http://a.test/x/z?k=v";
        QTest::newRow("dot segments") << "http://a.test/x/y/w" << QByteArray("../z") << "http://a.test/x/z";
        QTest::newRow("query only") << "http://a.test/x?old=1" << QByteArray("?new=2") << "http://a.test/x?new=2";
        QTest::newRow("scheme-relative") << "https://a.test/x" << QByteArray("//b.test:8443/y")
                                         << "https://b.test:8443/y";
        QTest::newRow("absolute") << "http://a.test/x" << QByteArray("https://b.test/y") << "https://b.test/y";
        QTest::newRow("the fragment carries over") << "http://a.test/x#part" << QByteArray("/y")
                                                   << "http://a.test/y#part";
        QTest::newRow("a fragment of its own") << "http://a.test/x#part" << QByteArray("/y#other")
                                               << "http://a.test/y#other";
        QTest::newRow("spaces and UTF-8 encoded") << "http://a.test/x" << QByteArray("/a b/\xe4\xb8\xad")
                                                  << "http://a.test/a%20b/%E4%B8%AD";
        QTest::newRow("blanks around") << "http://a.test/x" << QByteArray("  /y \t") << "http://a.test/y";
    }

    void whereItPoints()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, location);
        QFETCH(QString, target);
        const Request first = typed(QStringLiteral("GET"), from);
        const auto step = brontel::net::redirect::next(first, first, 302, location, 0);
        QCOMPARE(step.stop, Stop::None);
        QCOMPARE(step.next.url.toString(QUrl::FullyEncoded), target);
    }

    void credentialsStayWithTheirOrigin_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same origin") << "http://a.test:8080/x" << "http://a.test:8080/y" << true;
        QTest::newRow("the scheme's own port written out") << "http://a.test/x" << "http://a.test:80/y" << true;
        QTest::newRow("host in capitals") << "http://a.test/x" << "http://A.TEST/y" << true;
        QTest::newRow("another port") << "http://a.test:8080/x" << "http://a.test:8081/y" << false;
        QTest::newRow("another host") << "http://127.0.0.1/x" << "http://localhost/y" << false;
        QTest::newRow("a subdomain") << "http://a.test/x" << "http://api.a.test/y" << false;
        QTest::newRow("http to https") << "http://a.test/x" << "https://a.test/y" << false;
    }

    void credentialsStayWithTheirOrigin()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, kept);
        const Request first = typed(QStringLiteral("GET"), from);
        const auto step = brontel::net::redirect::next(first, first, 302, to.toUtf8(), 0);
        QCOMPARE(step.stop, Stop::None);
        const QStringList credentials = words({"Authorization", "Cookie", "Proxy-Authorization"});
        QCOMPARE(names(step.heldBack), kept ? QStringList() : credentials);
        QCOMPARE(names(step.next.headers), kept ? words({"Authorization", "Cookie", "Proxy-Authorization",
                                                              "Content-Type", "X-Keep"})
                                                : words({"Content-Type", "X-Keep"}));
    }

    // Measured against the origin they were typed for, not the hop before:
    // back home, they go again (a -> b -> a).
    void credentialsComeBackHome()
    {
        const Request first = typed(QStringLiteral("GET"), QStringLiteral("http://a.test/x"));
        const auto away = brontel::net::redirect::next(first, first, 302, "http://b.test/y", 0);
        QCOMPARE(names(away.heldBack), words({"Authorization", "Cookie", "Proxy-Authorization"}));
        const auto home = brontel::net::redirect::next(first, away.next, 302, "http://a.test/z", 1);
        QCOMPARE(home.stop, Stop::None);
        QVERIFY(home.heldBack.isEmpty());
        QCOMPARE(home.next.headers, first.headers);
    }

    // Once a POST became a GET its body never comes back, even at a 307.
    void aDroppedBodyStaysDropped()
    {
        const Request first = typed(QStringLiteral("POST"), QStringLiteral("http://a.test/x"), "a=1");
        const auto get = brontel::net::redirect::next(first, first, 302, "/y", 0);
        const auto kept = brontel::net::redirect::next(first, get.next, 307, "/z", 1);
        QCOMPARE(kept.next.method, QStringLiteral("GET"));
        QVERIFY(kept.next.body.isEmpty());
        QCOMPARE(names(kept.bodyLines), words({"Content-Type"}));
    }

    void stops_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("followed");
        QTest::addColumn<Stop>("stop");
        QTest::newRow("200") << "http://a.test/" << 200 << QByteArray("/y") << 0 << Stop::NotRedirect;
        QTest::newRow("300 is no redirect of ours") << "http://a.test/" << 300 << QByteArray("/y") << 0
                                                    << Stop::NotRedirect;
        QTest::newRow("304") << "http://a.test/" << 304 << QByteArray("/y") << 0 << Stop::NotRedirect;
        QTest::newRow("no Location") << "http://a.test/" << 302 << QByteArray() << 0 << Stop::NoLocation;
        QTest::newRow("blank Location") << "http://a.test/" << 301 << QByteArray("  ") << 0 << Stop::NoLocation;
        QTest::newRow("malformed") << "http://a.test/" << 302 << QByteArray("http://[::1/x") << 0
                                   << Stop::BadLocation;
        QTest::newRow("no host") << "http://a.test/" << 302 << QByteArray("http:///x") << 0 << Stop::BadLocation;
        QTest::newRow("ftp") << "http://a.test/" << 302 << QByteArray("ftp://a.test/x") << 0 << Stop::NotHttp;
        QTest::newRow("file") << "http://a.test/" << 302 << QByteArray("file:///etc/passwd") << 0 << Stop::NotHttp;
        QTest::newRow("data") << "http://a.test/" << 302 << QByteArray("data:text/plain,x") << 0 << Stop::NotHttp;
        QTest::newRow("https to http") << "https://a.test/" << 302 << QByteArray("http://a.test/x") << 0
                                       << Stop::HttpsToHttp;
        QTest::newRow("https to http, scheme-relative stays https")
            << "https://a.test/" << 302 << QByteArray("//b.test/x") << 0 << Stop::None;
        QTest::newRow("http to https") << "http://a.test/" << 302 << QByteArray("https://a.test/x") << 0 << Stop::None;
        QTest::newRow("the 20th redirect") << "http://a.test/" << 302 << QByteArray("/y") << 19 << Stop::None;
        QTest::newRow("the 21st redirect") << "http://a.test/" << 302 << QByteArray("/y") << 20 << Stop::TooMany;
    }

    void stops()
    {
        QFETCH(QString, from);
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(int, followed);
        QFETCH(Stop, stop);
        const Request first = typed(QStringLiteral("GET"), from);
        QCOMPARE(brontel::net::redirect::next(first, first, status, location, followed).stop, stop);
    }

    // A stop the user may still go past carries the request that would go.
    void aHeldRedirectKeepsItsNextRequest()
    {
        const Request first = typed(QStringLiteral("POST"), QStringLiteral("https://a.test/x"), "a=1");
        const auto held = brontel::net::redirect::next(first, first, 307, "http://a.test/y", 0);
        QCOMPARE(held.stop, Stop::HttpsToHttp);
        QCOMPARE(held.next.method, QStringLiteral("POST"));
        QCOMPARE(held.next.url, QUrl(QStringLiteral("http://a.test/y")));
        QCOMPARE(held.next.body, QByteArray("a=1"));
        QCOMPARE(names(held.heldBack), words({"Authorization", "Cookie", "Proxy-Authorization"}));
    }

    void httpsToHttpWhenAllowed()
    {
        const Request first = typed(QStringLiteral("GET"), QStringLiteral("https://a.test/x"));
        brontel::net::redirect::Options options;
        options.httpsToHttp = true;
        const auto step = brontel::net::redirect::next(first, first, 302, "http://a.test/y", 0, options);
        QCOMPARE(step.stop, Stop::None);
        QCOMPARE(step.next.url, QUrl(QStringLiteral("http://a.test/y")));
        // Another scheme is another origin.
        QCOMPARE(names(step.heldBack), words({"Authorization", "Cookie", "Proxy-Authorization"}));
    }
};

QTEST_GUILESS_MAIN(TestRedirectRules)
#include "tst_redirect_rules.moc"
