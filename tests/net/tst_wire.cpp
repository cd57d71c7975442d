// The request as the page says it went out, held byte for byte to what a
// recording server on loopback received: the lines the network layer adds,
// where it puts them, and what it makes of lines the user typed that it
// also writes itself; over HTTP/2, the fields an HTTP/2 server received.
#include "LocalServer.h"
#include "RunRequest.h"
#include "TlsServer.h"
#include "core/net/RequestRunner.h"
#include "core/wire/WireHead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QTest>

using brontel::net::Request;
using brontel::net::RequestRunner;
using brontel::net::Response;
using testsupport::LocalServer;

// Sends requests and holds the request recorded in the response's exchange to what a server
// received. Over HTTP/1.1 LocalServer keeps the raw head and body, which are compared as bytes;
// over HTTP/2 the server answers with a JSON report of the fields and body it got, and the test
// compares lists. Both take their rows' header text through lines(). initTestCase() must trust the
// test authority before the first TLS request, and the HTTP/2 server is started once, by the first
// row that asks for it.
class TestWire : public QObject
{
    Q_OBJECT

    LocalServer m_server;
    // One authority for both sides: it signs the HTTP/2 server's certificate and is the one
    // initTestCase() adds to the trusted ones. With two, the handshake would fail.
    testsupport::TestPki m_pki;
    std::unique_ptr<testsupport::TlsServer> m_http2;
    // Kept apart from the pointer, because a null m_http2 can mean either not tried yet or tried
    // without success.
    bool m_http2Tried = false;

    // The HTTP/2 server (Python's h2), started for the rows that need it;
    // none where the module is missing.
    testsupport::TlsServer* http2()
    {
        const QStringList probe = {QStringLiteral("-c"), QStringLiteral("import h2")};
        // std::exchange sets the flag and returns its old value, so only the first call runs the
        // probe. A missing module is then not looked for again in each row.
        if (!std::exchange(m_http2Tried, true) && QProcess::execute(QStringLiteral("/usr/bin/python3"), probe) == 0)
            m_http2 = testsupport::TlsServer::http2(m_pki.issue(QStringLiteral("h2"), QStringLiteral("IP:127.0.0.1")));
        return m_http2.get();
    }

    static Response run(const Request& request) { return testsupport::runRequest(request); }

    // Splits each line at its first colon and trims the value, so later colons stay in it and
    // "User-Agent:" gives a name with an empty value, which is kept. Each line needs a colon:
    // without one, the whole line would become both name and value.
    static brontel::net::HeaderList lines(const QString& text)
    {
        brontel::net::HeaderList list;
        // Skipping empty parts makes an empty text an empty list instead of one nameless header.
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            list.append({line.left(colon).toUtf8(), line.mid(colon + 1).trimmed().toUtf8()});
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        LocalServer::Response ok;
        ok.body = "ok";
        m_server.route("/echo", ok);
        m_server.route("/basic", [](const LocalServer::Request& request) {
            LocalServer::Response answer;
            // A request without credentials gets the 401 below, so a client that waited to be
            // asked would show up as a second request.
            if (request.headers.contains("authorization"))
                return answer;
            answer.status = 401;
            answer.reason = "Unauthorized";
            answer.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
            return answer;
        });
        QVERIFY2(m_pki.isValid(), "no test authority");
        // Extends a copy of the default configuration and sets it back, so the usual authorities
        // stay trusted. It holds for the whole process and for connections made afterwards.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(m_pki.authority());
        QSslConfiguration::setDefaultConfiguration(trusted);
    }

    void sentIsWhatArrived_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QByteArray>("body");
        const QString none;
        // A plain literal enters a row as a QString; the body column holds a QByteArray, so its
        // values have to be spelled out as one.
        QTest::newRow("GET") << "GET" << "/echo" << none << QByteArray();
        // A request line has no room for raw spaces or Chinese: 中 travels as %E4%B8%AD and the
        // space as %20, and the page has to show that form, not the typed one.
        QTest::newRow("GET, Chinese and a space in the query")
            << "GET" << QStringLiteral("/echo?q=中文&k=a b&s=%2F") << none << QByteArray();
        // A fragment stays with the client and is not sent. No route matches this path, which does
        // no harm, since the test compares the request and not the status.
        QTest::newRow("GET, dot segments and a fragment") << "GET" << "/a/./b/../echo#top" << none << QByteArray();
        QTest::newRow("POST with a content type") << "POST" << "/echo" << "Content-Type: application/json"
                                                  << QByteArray("{\"a\":1}");
        QTest::newRow("POST without a content type") << "POST" << "/echo" << none << QByteArray("a=1&b=2");
        QTest::newRow("POST without body or type") << "POST" << "/echo" << none << QByteArray();
        QTest::newRow("POST without body, with a query") << "POST" << "/echo?x=1" << none << QByteArray();
        QTest::newRow("POST, content type in lower case") << "POST" << "/echo" << "content-type: text/plain"
                                                          << QByteArray("hi");
        QTest::newRow("PUT") << "PUT" << "/echo" << "X-A: 1" << QByteArray("put");
        QTest::newRow("PUT without body") << "PUT" << "/echo" << none << QByteArray();
        QTest::newRow("DELETE") << "DELETE" << "/echo" << none << QByteArray();
        QTest::newRow("HEAD") << "HEAD" << "/echo" << none << QByteArray();
        QTest::newRow("PATCH, a method of its own") << "PATCH" << "/echo" << "Content-Type: a/b"
                                                    << QByteArray("patch");
        QTest::newRow("OPTIONS without body") << "OPTIONS" << "/echo" << none << QByteArray();
        QTest::newRow("a user agent of the user's") << "GET" << "/echo" << "User-Agent: tester/2" << QByteArray();
        // The typed line stands between two others to show where it ends up: the heads are
        // compared whole, so order counts as much as content.
        QTest::newRow("user agent after other lines")
            << "GET" << "/echo" << "X-A: 1\nuser-agent: tester/3\nX-B: 2" << QByteArray();
        QTest::newRow("an empty user agent") << "GET" << "/echo" << "User-Agent:\nX-B: 1" << QByteArray();
        QTest::newRow("Host, encoding, language, connection of the user's")
            << "GET" << "/echo" << "Accept-Language: fr\nhost: example.test\nAccept-Encoding: identity\nConnection: close"
            << QByteArray();
        QTest::newRow("empty Host and language") << "GET" << "/echo" << "Host:\nAccept-Language:" << QByteArray();
        // In this and the next rows the typed length is below, equal to or above the three bytes
        // of the body, or no number; X-After shows what becomes of a line that follows it.
        QTest::newRow("Content-Length smaller than the body")
            << "POST" << "/echo" << "Content-Type: t/t\ncontent-length: 1\nX-After: 1" << QByteArray("abc");
        QTest::newRow("Content-Length equal to the body")
            << "PUT" << "/echo" << "Content-Length: 3\nX-After: 1" << QByteArray("abc");
        QTest::newRow("Content-Length larger than the body")
            << "PATCH" << "/echo" << "Content-Length: 10\nX-After: 1" << QByteArray("abc");
        QTest::newRow("Content-Length not a number")
            << "PUT" << "/echo" << "Content-Length: x\nX-After: 1" << QByteArray("abc");
        QTest::newRow("Content-Length on a DELETE") << "DELETE" << "/echo" << "Content-Length: 0" << QByteArray();
        // The network layer reads a typed length as an unsigned number:
        // "-0" is none, "+2" and " 2" are 2.
        const struct
        {
            const char* name;
            const char* line;
        } lengths[] = {{"Content-Length -0", "Content-Length: -0"},
                       {"Content-Length +2", "Content-Length: +2"},
                       {"Content-Length 0x2", "Content-Length: 0x2"},
                       {"Content-Length 00", "Content-Length: 00"},
                       {"Content-Length -1", "Content-Length: -1"}};
        // The body is three bytes throughout, a length none of these lines states, so a typed
        // value that is used can be told from the real one.
        for (const auto& row : lengths)
            QTest::newRow(row.name) << "POST" << "/echo" << QString::fromLatin1(row.line) << QByteArray("abc");
        QTest::newRow("a line with an empty value") << "GET" << "/echo" << "X-Empty:" << QByteArray();
    }

    void sentIsWhatArrived()
    {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, headers);
        QFETCH(QByteArray, body);
        // Cleared for each row, so the count of one below also rules out a repeated or redirected
        // request.
        m_server.requests.clear();
        Request request;
        request.method = method;
        request.url = QUrl(m_server.url(target));
        request.headers = lines(headers);
        request.body = body;
        const Response response = run(request);
        QCOMPARE(m_server.requests.size(), 1);
        const LocalServer::Request& arrived = m_server.requests.constFirst();
        QVERIFY(response.exchange.recorded);
        // Latin-1 maps each byte to one character, so this compares bytes while a failure still
        // prints readable text. The server's head comes without its closing blank line, which is
        // put back here.
        QCOMPARE(QString::fromLatin1(brontel::wire::rawRequest(response.exchange.request())),
                 QString::fromLatin1(arrived.head + "\r\n\r\n" + arrived.body));
        // A method that sends no body announces none.
        if (method == QLatin1String("OPTIONS"))
            QVERIFY(!arrived.headers.contains("content-length"));
    }

    // User info in the URL goes as Basic on the first request, as curl
    // sends it: one request, shown as it went; a typed Authorization line
    // wins. The server asks for credentials when none came.
    void credentialsInTheUrl_data()
    {
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("user and password") << "ann:secret" << QString() << QByteArray("Basic YW5uOnNlY3JldA==");
        // The escapes are decoded before the Base64 step. The password becomes "p:ss w", and its
        // own colon does no harm, because the first colon is the one that ends the user name.
        QTest::newRow("encoded characters") << "ann%40corp:p%3Ass%20w" << QString()
                                            << "Basic " + QByteArray("ann@corp:p:ss w").toBase64();
        QTest::newRow("Chinese") << QStringLiteral("用户:密码") << QString()
                                 << "Basic " + QStringLiteral("用户:密码").toUtf8().toBase64();
        // The colon is sent even without a password: the encoded text is "ann:".
        QTest::newRow("a user alone") << "ann" << QString() << QByteArray("Basic YW5uOg==");
        QTest::newRow("a typed line wins") << "ann:secret" << "Authorization: Bearer t" << QByteArray("Bearer t");
    }

    void credentialsInTheUrl()
    {
        QFETCH(QString, userInfo);
        QFETCH(QString, headers);
        QFETCH(QByteArray, authorization);
        m_server.requests.clear();
        Request request;
        request.method = QStringLiteral("GET");
        // The second arg() fills the lowest-numbered marker left, and escapes in the user info
        // look like markers: %40, %3A and %20 read as 40, 3 and 20, all above 2, so the port lands
        // in the right place. A new row with %2B would read as 2 and be replaced as well.
        request.url = QUrl(QStringLiteral("http://%1@127.0.0.1:%2/basic").arg(userInfo).arg(m_server.serverPort()));
        request.headers = lines(headers);
        const Response response = run(request);
        QCOMPARE(m_server.requests.size(), 1);
        const LocalServer::Request& arrived = m_server.requests.constFirst();
        QCOMPARE(arrived.headers.value("authorization"), authorization);
        QCOMPARE(response.status(), 200);
        QCOMPARE(QString::fromLatin1(brontel::wire::rawRequest(response.exchange.request())),
                 QString::fromLatin1(arrived.head + "\r\n\r\n" + arrived.body));
        // User info belongs in the Authorization line alone; an @ here would mean it had leaked
        // into the request's target.
        QVERIFY(!response.exchange.request().target.contains("@"));
    }

    // Over HTTP/2 the fields go as the server's own list of what arrived
    // says: pseudo-header fields first, lower-case names, no connection
    // lines; a POST without a type gets the form type, as over HTTP/1.1.
    void http2FieldsAreWhatArrived_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QByteArray>("body");
        const QString none;
        QTest::newRow("GET, Chinese in the query") << "GET" << QStringLiteral("/a?q=中文&k=a b") << none
                                                   << QByteArray();
        QTest::newRow("POST without a content type") << "POST" << "/p" << none << QByteArray("a=1");
        QTest::newRow("POST with a content type and a line of its own")
            << "POST" << "/p" << "Content-Type: application/json\nX-A: 1" << QByteArray("{}");
        QTest::newRow("user agent, Host and Connection of the user's")
            << "GET" << "/u" << "User-Agent: me/1\nConnection: close\nHost: other\nX-Up: V" << QByteArray();
        // HTTP/2 has no place for lines that manage a single connection, so some of these cannot
        // go out; the shown list must drop just those the server did not get.
        QTest::newRow("connection lines left out, others kept")
            << "GET" << "/"
            << "Accept-Encoding:\nKeep-Alive: 5\nTransfer-Encoding: chunked\nTE: trailers\nProxy-Connection: y"
            << QByteArray();
        QTest::newRow("a method of its own") << "PURGE" << "/x" << "X-B: 2" << QByteArray("zz");
    }

    void http2FieldsAreWhatArrived()
    {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, headers);
        QFETCH(QByteArray, body);
        // Skips this row only. A server that was started but is not running is a failure instead,
        // caught by the next check.
        if (!http2())
            QSKIP("Python's h2 module (python3-h2) is missing: the HTTP/2 rows need it; scripts/test installs it");
        QVERIFY2(http2()->isRunning(), "HTTP/2 server did not start");
        Request request;
        request.method = method;
        request.url = QUrl(http2()->url(target));
        request.headers = lines(headers);
        request.body = body;
        const Response response = run(request);
        QCOMPARE(response.status(), 200);
        // Text that is not JSON gives an empty object, hence an empty list of fields, and the
        // comparison below fails on it.
        const QJsonObject arrived = QJsonDocument::fromJson(response.body.join()).object();
        QStringList received;
        // Each field is a pair of name and value in an array, not a key in an object, so order and
        // repeated names survive into the comparison.
        for (const QJsonValue& field : arrived.value(QLatin1String("headers")).toArray())
            received.append(field[0].toString() + QStringLiteral(": ") + field[1].toString());
        QStringList shown;
        for (const auto& [name, value] : response.exchange.request().lines)
            shown.append(QString::fromUtf8(name + ": " + value));
        QCOMPARE(shown, received);
        // The form type goes over HTTP/2 as over HTTP/1.1.
        if (method == QLatin1String("POST") && headers.isEmpty())
            QVERIFY(received.contains(QStringLiteral("content-type: application/x-www-form-urlencoded")));
        QCOMPARE(response.exchange.request().version, QByteArray("HTTP/2"));
        QCOMPARE(response.exchange.request().body, arrived.value(QLatin1String("body")).toString().toUtf8());
    }
};

// Runs on a QCoreApplication, enough for the event loop that networking needs. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
