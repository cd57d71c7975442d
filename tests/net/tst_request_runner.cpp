// The request runner without a window: a request value in, one response
// value out, against a loopback server that records what arrived.
#include "Gzip.h"
#include "LocalServer.h"
#include "Wait.h"
#include "core/i18n/ToolkitText.h"
#include "core/net/RequestRunner.h"
#include "core/response/ResponseFormat.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using brontel::exchange::Outcome;
using brontel::net::Request;
using brontel::net::RequestRunner;
using brontel::net::Response;
using testsupport::LocalServer;

// Lets the QSignalSpy in cancelReportsDuringTheCall() store the Response that finished() carries,
// and value<Response>() take it out again.
Q_DECLARE_METATYPE(brontel::net::Response)

class TestRequestRunner : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    // Runs `request` to its end and returns what came back.
    static Response run(RequestRunner& runner, const Request& request)
    {
        Response response;
        bool done = false;
        // Connected before start(), so that an end reported during that very call is not missed.
        const auto connection = QObject::connect(&runner, &RequestRunner::finished, [&](const Response& r) {
            response = r;
            done = true;
        });
        // If start() refuses, there is nothing to wait for. In that case, as after 15 s without an
        // end, the caller gets a default Response and notices it by its own checks.
        if (runner.start(request))
            testsupport::waitUntil([&done] { return done; }, 15000);
        // The lambda refers to local variables of this function. As tests use a runner more than
        // once, a connection left behind would write into variables that no longer exist at the
        // next finish.
        QObject::disconnect(connection);
        return response;
    }

private slots:
    void initTestCase()
    {
        // Answers 201 and not the usual 200, so a test that reads 201 knows that the status came
        // from this server's answer.
        m_server.route("/echo", [](const LocalServer::Request&) {
            LocalServer::Response answer;
            answer.status = 201;
            answer.reason = "Created";
            answer.headers = {{"Set-Cookie", "a=1"}, {"X-Reply", "yes"}};
            answer.body = "created";
            return answer;
        });
        LocalServer::Response missing;
        missing.status = 404;
        missing.reason = "Not Found";
        missing.body = "no such thing";
        m_server.route("/missing", missing);
        LocalServer::Response hang;
        hang.hang = true;
        m_server.route("/hang", hang);
        LocalServer::Response endless;
        // There is no Content-Length in the head, so the client cannot tell the size in advance.
        // Only counting what arrives can stop this body at a limit.
        endless.custom = LocalServer::stream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                             QByteArray(64 * 1024, 'x'), 64 * 1024 * 1024);
        m_server.route("/endless", endless);
    }

    // What the server received is the request value, byte for byte.
    void sendsTheRequestValue_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << "GET" << QByteArray();
        // The é takes two bytes in UTF-8, so a body counted in characters would arrive one byte
        // short.
        QTest::newRow("POST with a body") << "POST" << QByteArray("{\"a\": \"é\"}");
        QTest::newRow("PUT") << "PUT" << QByteArray("put body");
        // QNetworkAccessManager has no function named after this verb, unlike GET, POST, PUT and
        // DELETE. Such a method has to arrive unchanged as well, together with its body.
        QTest::newRow("a method of its own") << "PURGE" << QByteArray("purged");
        QTest::newRow("DELETE") << "DELETE" << QByteArray();
    }

    void sendsTheRequestValue()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        RequestRunner runner;
        Request request;
        request.method = method;
        request.url = QUrl(m_server.url(QStringLiteral("/echo?q=1")));
        request.headers = {{"X-One", "1"}, {"Content-Type", "text/plain"}};
        request.body = body;
        // This class does not clear the server's list between tests, so the new request is
        // recognised by the difference and read from the end of the list.
        const qsizetype before = m_server.requests.size();
        QElapsedTimer took;
        took.start();
        const Response response = run(runner, request);
        QCOMPARE(m_server.requests.size(), before + 1);
        const LocalServer::Request& arrived = m_server.requests.last();
        QCOMPARE(arrived.method, method.toUtf8());
        QCOMPARE(arrived.target, QByteArray("/echo?q=1"));
        QCOMPARE(arrived.headers.value("x-one"), QByteArray("1"));
        // The test sets no User-Agent among its headers, so the value seen here is the one added
        // on the sending side.
        QCOMPARE(arrived.headers.value("user-agent"), QByteArray("Corvantis-HTTP/1.0"));
        QCOMPARE(arrived.body, body);

        QCOMPARE(response.status(), 201);
        QCOMPARE(response.outcome(), Outcome::Completed);
        QCOMPARE(response.exchange.networkError, int(QNetworkReply::NoError));
        // The server sent X-Reply and the lookup uses lower case: names of response headers are
        // found whatever their case.
        QCOMPARE(response.header("x-reply"), QByteArray("yes"));
        QCOMPARE(response.header("Set-Cookie"), QByteArray("a=1"));
        QCOMPARE(response.body.join(), QByteArray("created"));
        QCOMPARE(response.size, 7);
        // Milliseconds from the send to the end: within the time the call
        // took (both rounded to the millisecond), and as the exchange's
        // clock has it.
        const qint64 tookMs = (took.nsecsElapsed() / 1000 + 500) / 1000;
        // The time of the call is rounded like the response's own: 7,600 µs give (7,600 + 500) /
        // 1000 = 8 ms. Cut off instead, it would be 7, and an exchange of 7,550 µs, reported as 8
        // ms, would seem longer than the call around it.
        QVERIFY2(response.elapsedMs() >= 0 && response.elapsedMs() <= tookMs,
                 qPrintable(QStringLiteral("%1 of %2 ms").arg(response.elapsedMs()).arg(tookMs)));
        QVERIFY(response.exchange.hops.constLast().endUs > 0);
        // Rounding to the nearest millisecond shifts a value by at most 500 µs: an end at 7,400 µs
        // is reported as 7 ms, 400 µs away. A larger gap would mean that two different clocks were
        // read.
        QVERIFY(qAbs(response.elapsedMs() * 1000 - response.exchange.hops.constLast().endUs) <= 500);
        QVERIFY(!runner.isRunning());
    }

    void reportsWhatWentWrong_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("networkError");
        // An answer with an error status is an HttpError and keeps its status and body. Failed, in
        // the next row, stands for an exchange without any answer, hence its status 0.
        QTest::newRow("an error status keeps its body")
            << m_server.url(QStringLiteral("/missing")) << 404 << QByteArray("no such thing")
            << int(Outcome::HttpError) << int(QNetworkReply::ContentNotFoundError);
        QTest::newRow("no server") << QStringLiteral("http://127.0.0.1:1/x") << 0 << QByteArray()
                                   << int(Outcome::Failed) << int(QNetworkReply::ConnectionRefusedError);
    }

    void reportsWhatWentWrong()
    {
        QFETCH(QString, url);
        RequestRunner runner;
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(url);
        const Response response = run(runner, request);
        // QTEST fetches the expected value from the named column itself, so only the URL needs a
        // QFETCH.
        QTEST(response.status(), "status");
        QTEST(int(response.outcome()), "outcome");
        QTEST(response.exchange.networkError, "networkError");
        QVERIFY(!response.errorText().isEmpty());
        QTEST(response.body.join(), "body");
    }

    // Cancelling reports the response at once, once, with what arrived:
    // pieces of a streaming body already waiting in the event queue at the
    // cancel add nothing after it.
    void cancelReportsDuringTheCall()
    {
        RequestRunner runner;
        QSignalSpy finished(&runner, &RequestRunner::finished);
        QSignalSpy received(&runner, &RequestRunner::received);
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(m_server.url(QStringLiteral("/endless")));
        QVERIFY(runner.start(request));
        QVERIFY(!runner.start(request)); // one at a time
        // At least one piece must have arrived before the cancel. Otherwise there would be nothing
        // to keep, and the check for a size above 0 would fail.
        QVERIFY(received.wait(5000));
        runner.cancel();
        // No event loop runs between the cancel and this check, so the signal must have been
        // emitted inside cancel() itself.
        QCOMPARE(finished.size(), 1);
        const auto response = finished.first().first().value<Response>();
        QCOMPARE(response.outcome(), Outcome::Cancelled);
        QVERIFY(!runner.isRunning());
        // Adds up the pieces the spy holds at the moment of the call. It refers to the spy and
        // does not copy it, so the second call would also count pieces that came after the cancel.
        const auto receivedBytes = [&received] {
            qint64 bytes = 0;
            for (const QList<QVariant>& piece : std::as_const(received))
                bytes += piece.first().toByteArray().size();
            return bytes;
        };
        QVERIFY(response.size > 0);
        // The pieces handed out one by one and the final response must tell the same story: their
        // sum is the size reported.
        QCOMPARE(receivedBytes(), response.size);
        // What was queued at the cancel is delivered now, and ignored.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(receivedBytes(), response.size);
    }

    // A body beyond the limit is stopped there, and what arrived is kept.
    void aBodyOverTheLimitIsCut()
    {
        brontel::response::setMaxBodyBytes(1024 * 1024);
        // The limit holds beyond this one runner, so it has to be reset for the tests that follow.
        // The guard does so on a failing check too, which returns early from the function.
        const auto restore = qScopeGuard([] { brontel::response::setMaxBodyBytes(0); });
        RequestRunner runner;
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(m_server.url(QStringLiteral("/endless")));
        const Response response = run(runner, request);
        QCOMPARE(response.outcome(), Outcome::Stopped);
        QCOMPARE(response.status(), 200);
        // The cut falls exactly on the limit of 1,048,576 bytes: whatever a piece carries beyond
        // it is not kept.
        QCOMPARE(response.size, 1024 * 1024);
        QCOMPARE(response.body.join(), QByteArray(1024 * 1024, 'x'));
    }

    // A head too large for the network layer (a line of a megabyte, a
    // Location of a megabyte): the request ends, and says what happened.
    void aHeadTooLargeIsNamed_data()
    {
        QTest::addColumn<QByteArray>("head");
        const QByteArray mb(1024 * 1024, 'a');
        // The + binds tighter than the <<, so the parts are first joined and the row receives one
        // complete head.
        QTest::newRow("a long line") << "HTTP/1.1 200 OK\r\nX-Big: " + mb + "\r\nContent-Length: 2\r\n\r\nok";
        QTest::newRow("a long Location")
            << "HTTP/1.1 302 Found\r\nLocation: /" + mb + "\r\nContent-Length: 0\r\n\r\n";
        // No single line is long here: 20,000 lines of 8 bytes make 160,000 bytes in all.
        QTest::newRow("many lines") << "HTTP/1.1 200 OK\r\n" + QByteArray("X-A: b\r\n").repeated(20000) +
                                           "Content-Length: 2\r\n\r\nok";
        // These 101 lines come to just 808 bytes, so it is the number of lines and not their size
        // that makes this head too large.
        QTest::newRow("101 lines") << "HTTP/1.1 200 OK\r\n" + QByteArray("X-A: b\r\n").repeated(101) +
                                          "Content-Length: 2\r\n\r\nok";
    }

    void aHeadTooLargeIsNamed()
    {
        QFETCH(QByteArray, head);
        LocalServer::Response answer;
        // The head is captured by value, because the handler runs later from the event loop and
        // the route outlasts this function.
        answer.custom = [head](QTcpSocket* socket) { socket->write(head); };
        m_server.route("/large-head", answer);
        RequestRunner runner;
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(m_server.url(QStringLiteral("/large-head")));
        const Response response = run(runner, request);
        QCOMPARE(response.outcome(), Outcome::HeadTooLarge);
        // The status line was read before the rest of the head became too much, so the 200 or 302
        // is still known although the body is empty.
        QVERIFY(response.status() > 0);
        QVERIFY(response.body.isEmpty());
        // The next request on the runner goes as any.
        request.url = QUrl(m_server.url(QStringLiteral("/echo")));
        QCOMPARE(run(runner, request).status(), 201);
    }

    // A compressed body that inflates far beyond the limit (a gzip bomb):
    // stopped at the limit by what it inflates to, as any body, with the
    // length the server announced for the compressed bytes and a close.
    void aBodyThatInflatesPastTheLimitIsCut()
    {
        brontel::response::setMaxBodyBytes(1024 * 1024);
        const auto restore = qScopeGuard([] { brontel::response::setMaxBodyBytes(0); });
        // Deflate shrinks zeros by about a thousand to one, so these 64 MiB travel as some 64 KiB.
        // That is far below the 1 MiB limit, which therefore takes effect only if the inflated
        // bytes are counted.
        const QByteArray bomb = testsupport::gzip(QByteArray(64 * 1024 * 1024, '\0'));
        LocalServer::Response answer;
        answer.headers = {{"Content-Encoding", "gzip"}, {"Connection", "close"}};
        answer.body = bomb;
        m_server.route("/bomb", answer);
        RequestRunner runner;
        Request request;
        request.method = QStringLiteral("GET");
        request.url = QUrl(m_server.url(QStringLiteral("/bomb")));
        const Response response = run(runner, request);
        QCOMPARE(response.outcome(), Outcome::Stopped);
        QCOMPARE(response.status(), 200);
        QCOMPARE(response.size, 1024 * 1024);
        QCOMPARE(response.body.join(), QByteArray(1024 * 1024, '\0'));

        // One that does not inflate fails, and says why.
        QByteArray broken = testsupport::gzip(QByteArray(4096, 'a'));
        // A plain gzip header takes 10 bytes, so writing from offset 12 leaves it recognisable and
        // spoils the compressed data behind it. Eight bytes replace eight, so the length stays the
        // same.
        broken.replace(12, 8, QByteArray(8, '\xff'));
        answer.body = broken;
        m_server.route("/broken-gzip", answer);
        request.url = QUrl(m_server.url(QStringLiteral("/broken-gzip")));
        // The 1 MiB limit is still in force, but 4,096 bytes stay well below it. The outcome is
        // therefore Failed and not Stopped, on the same runner that has just cut a body.
        const Response failed = run(runner, request);
        QCOMPARE(failed.outcome(), Outcome::Failed);
        QCOMPARE(brontel::i18n::toolkit::reworded(failed.errorText()),
                 QStringLiteral("响应体无法按它的 Content-Encoding 解压"));
    }
};

// No window is needed, but the runner, the server and the waiting all depend on the event loop of
// the QCoreApplication started here.
QTEST_GUILESS_MAIN(TestRequestRunner)
#include "tst_request_runner.moc"
