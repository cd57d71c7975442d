// A request's options at real servers on loopback: redirects followed or
// not and the most hops, a connect limit at a port that never answers the
// handshake, a whole-exchange limit at a drip, the HTTP version at nginx, a
// proxy named by the request, and a CA trusted for one request only.
#include "LocalServer.h"
#include "Nginx.h"
#include "RunBash.h"
#include "RunRequest.h"
#include "TempFiles.h"
#include "TlsServer.h"
#include "Wait.h"
#include "core/curl/CurlCommand.h"
#include "core/net/Preflight.h"
#include "core/net/TlsFiles.h"
#include "gui/words/ExchangeText.h"

#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using brontel::RequestOptions;
using brontel::net::Request;
using brontel::net::Response;
using testsupport::LocalServer;

namespace {

// Builds a GET from only a URL and options, so a test differs from a plain request just by what it
// sets afterwards. A URL that does not parse still yields a Request, and the problem comes to
// light when the request is checked or sent.
Request get(const QString& url, const RequestOptions& options = {})
{
    Request request;
    request.method = QStringLiteral("GET");
    request.url = QUrl(url);
    request.options = options;
    return request;
}

// What real curl prints running the command the request exports, and its
// exit code.
std::pair<QByteArray, int> curlOutput(const Request& request)
{
    // Only the method, URL and options are carried over. Headers, a body or a key passphrase set
    // on the request would not reach curl, so this fits requests straight from get() whose key
    // file is not encrypted.
    brontel::curl::Request command;
    command.method = request.method;
    command.url = request.url.toString();
    command.options = request.options;
    // The leading space matters: the flag is glued to the end of the built command line as one
    // more argument. It turns off curl's progress meter.
    return testsupport::runBash(brontel::curl::build(command, brontel::curl::Shell::Posix) +
                                QStringLiteral(" --silent"));
}

// Joins the page's sections into one string, so a test can look for a single phrase with
// contains() and does not depend on the rest of the page.
QString page(const Response& response)
{
    return brontel::words::pageText(brontel::words::pageSections(response.exchange, {}));
}

} // namespace

// Lets a whole Request be a column in whatCannotGoOutIsNamed_data(). The macro specialises a Qt
// template, so it has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(brontel::net::Request)

class TestRequestOptionsNet : public QObject
{
    Q_OBJECT

    LocalServer m_server;
    // One authority signs the certificates of the TLS servers and the clients alike. Its own
    // certificate, given as the CA file, is therefore enough to trust both the TlsServer and
    // nginx.
    testsupport::TestPki m_pki;

private slots:
    void initTestCase()
    {
        // /hop/N redirects to /hop/N+1 until /hop/10, which answers.
        m_server.routeChain("/hop", 10);
        // The head gives no Content-Length and announces a close, so the body would end only with
        // the connection, which this handler does not end by itself. Only the client's limit can
        // finish the exchange.
        LocalServer::Response drip;
        drip.custom = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            // The timer is a child of the socket, and the socket is also the context of the
            // connection. Both therefore end with the socket, and no timeout writes to one already
            // destroyed.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            // One byte every 50 ms leaves room for roughly ten of them within the 600 ms limit of
            // aWholeLimitKeepsWhatArrived(): enough for a body that is not empty.
            timer->start(50);
        };
        m_server.route("/drip", drip);
        // The same page is routed under two targets. A direct request asks for the path, one
        // through a proxy for the full URL, so the recorded target tells which way a request
        // travelled.
        m_server.route("/proxied", LocalServer::Response{});
        // What a proxy reads: the whole URL as the target.
        m_server.route("http://brontel.invalid/proxied", LocalServer::Response{});
    }

    // Qt Test calls this before each test function and each data row. Without the clearing, the
    // counts in redirects() would add up: the second row would find 1 + 4 = 5 requests where it
    // expects 4.
    void init() { m_server.requests.clear(); }

    // Not following, the most hops, and the default: what the server saw
    // and where the exchange stopped.
    void redirects_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<int>("most");
        // Holds for the requests the server recorded and for the hops in the exchange. The first
        // request counts too, so following n redirects gives n + 1.
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("not followed")
            << false << 20 << 1 << 302 << QStringLiteral("没有跟随重定向（选项中已关闭）");
        // /hop/0 to /hop/3 are asked for, which makes 4 requests and 3 redirects followed. The
        // answer of /hop/3 is itself a redirect, and its 302 is what the response reports.
        QTest::newRow("three hops at most") << true << 3 << 4 << 302 << QStringLiteral("已跟随 3 次重定向");
        // The chain needs 10 redirects, under the limit of 20, so /hop/0 to /hop/10 make 11
        // requests and the last one answers 200.
        QTest::newRow("by default") << true << 20 << 11 << 200 << QString();
    }

    void redirects()
    {
        QFETCH(bool, follow);
        QFETCH(int, most);
        QFETCH(int, requests);
        QFETCH(int, status);
        QFETCH(QString, said);
        RequestOptions options;
        options.followRedirects = follow;
        options.maxRedirects = most;
        const Response response =
            testsupport::runRequest(get(m_server.url(QStringLiteral("/hop/0")), options));
        QCOMPARE(response.status(), status);
        QCOMPARE(m_server.requests.size(), requests);
        QCOMPARE(response.exchange.hops.size(), requests);
        // An empty phrase means the row expects none. It has to be skipped here because contains()
        // is true of an empty string and would check nothing.
        if (!said.isEmpty())
            QVERIFY2(page(response).contains(said), qPrintable(page(response)));
    }

    // A port whose queue of connections is full never finishes the
    // handshake: the connect limit ends the request, said as such.
    void aConnectLimitEndsTheRequest()
    {
        // A raw socket, because a listening QTcpServer takes connections from the event loop by
        // itself and would empty the queue. Nothing in this test calls accept().
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in the address is still 0 from the initialisation, so the system picks a free
        // one. getsockname() below writes it back in network byte order, hence the ntohs().
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0);
        // A backlog of 0 asks for the shortest queue the system allows, so that a few connections
        // are enough to fill it.
        QVERIFY(::listen(listener, 0) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        const quint16 port = ntohs(address.sin_port);
        // Fill the queue: nobody accepts, and the next handshake waits.
        QList<QTcpSocket*> fillers;
        // The result of waitForConnected() is left unchecked on purpose: the first fillers may
        // connect, and those that find the queue full run into the 300 ms. The loop takes at most
        // about 1.2 s.
        for (int i = 0; i < 4; ++i) {
            auto* filler = new QTcpSocket(this);
            filler->connectToHost(QHostAddress::LocalHost, port);
            filler->waitForConnected(300);
            fillers.append(filler);
        }
        RequestOptions options;
        options.connectTimeoutMs = 700;
        const Response response =
            testsupport::runRequest(get(QStringLiteral("http://127.0.0.1:%1/x").arg(port), options), 10000);
        // The fillers have to stay connected until the request has ended, since they are what
        // keeps the queue full. They are freed ahead of the checks because a failing QCOMPARE
        // returns from the function at once.
        qDeleteAll(fillers);
        ::close(listener);
        QCOMPARE(response.outcome(), brontel::exchange::Outcome::TimedOut);
        // Both limits end in TimedOut, so this flag is what tells them apart.
        // aWholeLimitKeepsWhatArrived() checks the other side of it.
        QVERIFY(response.exchange.connectLimit);
        QCOMPARE(response.exchange.timeLimitMs, qint64(700));
        // The limit is shown in seconds: 700 ms becomes 0.7 s.
        QVERIFY2(page(response).contains(QStringLiteral("超时（连接 0.7 s）")), qPrintable(page(response)));
        QVERIFY(!response.isWhole());
    }

    // A body that drips on is ended by the whole-exchange limit; what
    // arrived is kept.
    void aWholeLimitKeepsWhatArrived()
    {
        RequestOptions options;
        options.totalTimeoutMs = 600;
        const Response response =
            testsupport::runRequest(get(m_server.url(QStringLiteral("/drip")), options));
        QCOMPARE(response.outcome(), brontel::exchange::Outcome::TimedOut);
        QVERIFY(!response.exchange.connectLimit);
        QCOMPARE(response.status(), 200);
        QVERIFY(response.size > 0);
        // Size and body have to agree: if 11 bytes are counted, the body is exactly eleven x, with
        // nothing lost or added when the limit struck.
        QCOMPARE(response.body.join(), QByteArray(response.size, 'x'));
        QVERIFY(page(response).contains(QStringLiteral("总时限 0.6 s（已超时）")));
        // One clock for the limit and the time beside it: a limit of 0.6 s
        // never ends an exchange timed shorter (5 s showed 4,750 ms).
        QVERIFY2(response.elapsedMs() >= 600, qPrintable(QString::number(response.elapsedMs())));
    }

    // The proxy the request names gets it (in the form a proxy reads),
    // whatever the environment says; "none" goes straight.
    void aProxyOfTheRequest()
    {
        // The environment names another proxy than the request does. This serves both halves of
        // the test: a given proxy must win over it, and None must ignore it.
        qputenv("http_proxy", "http://127.0.0.1:9");
        RequestOptions options;
        options.proxy = RequestOptions::Proxy::Given;
        // An empty path leaves just the server's own address, so the one LocalServer acts as the
        // proxy first and as the origin server later.
        options.proxyUrl = m_server.url(QString());
        // Names under .invalid are reserved and do not resolve, so a 200 for this host can come
        // only through the proxy.
        const Response proxied =
            testsupport::runRequest(get(QStringLiteral("http://brontel.invalid/proxied"), options));
        QCOMPARE(proxied.status(), 200);
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(m_server.requests.first().target, QByteArray("http://brontel.invalid/proxied"));
        QVERIFY2(page(proxied).contains(QStringLiteral("（选项中的代理）")), qPrintable(page(proxied)));
        // curl, with the exported -x, asks the same proxy the same way.
        QCOMPARE(curlOutput(get(QStringLiteral("http://brontel.invalid/proxied"), options)).second, 0);
        QCOMPARE(m_server.requests.size(), 2);
        QCOMPARE(m_server.requests.at(1).target, QByteArray("http://brontel.invalid/proxied"));
        // Drops curl's entry and keeps the runner's, so the direct request below lands at index 1
        // again and the count is again 2.
        m_server.requests.removeLast();

        // proxyUrl stays set from the first half, so None also has to win over an address left in
        // the options.
        options.proxy = RequestOptions::Proxy::None;
        const Response straight =
            testsupport::runRequest(get(m_server.url(QStringLiteral("/proxied")), options));
        // The environment belongs to the whole process, so the variable must be gone before other
        // tests send their requests.
        qunsetenv("http_proxy");
        QCOMPARE(straight.status(), 200);
        QCOMPARE(m_server.requests.size(), 2);
        QCOMPARE(m_server.requests.at(1).target, QByteArray("/proxied"));
    }

    // A CA made here is trusted through the option for that request only.
    void aCaFileForOneRequest()
    {
        QVERIFY(m_pki.isValid());
        testsupport::TlsServer server(m_pki.issue(QStringLiteral("ca-test"), QStringLiteral("IP:127.0.0.1")));
        QVERIFY(server.isRunning());
        // The folder is deleted with its files when it goes out of scope, so it has to outlive the
        // last request that reads ca.pem.
        QTemporaryDir folder;
        RequestOptions options;
        options.caFile = testsupport::writeFile(folder, QStringLiteral("ca.pem"), m_pki.authority().toPem());
        const Response trusted = testsupport::runRequest(get(server.url(QStringLiteral("/")), options));
        QCOMPARE(trusted.status(), 200);
        QVERIFY(page(trusted).contains(QStringLiteral("另信任 CA 文件：") + options.caFile));
        // Output and exit code are compared in one go: curl, run with the exported CA option, must
        // succeed and print the very body the runner received.
        QCOMPARE(curlOutput(get(server.url(QStringLiteral("/")), options)),
                 std::pair(trusted.body.join(), 0));
        // HTTP/2 only at a server that offers HTTP/1.1 alone: said.
        options.version = RequestOptions::Version::Http2;
        const Response older = testsupport::runRequest(get(server.url(QStringLiteral("/")), options));
        QCOMPARE(older.status(), 200);
        QVERIFY2(page(older).contains(QStringLiteral("仅 HTTP/2：服务器没有提供 HTTP/2，用了 HTTP/1.1")),
                 qPrintable(page(older)));
        // The same server without options, and deliberately last: after two requests that trusted
        // the CA, a success here would mean the trust had outlived the request it was given for.
        const Response untrusted = testsupport::runRequest(get(server.url(QStringLiteral("/"))));
        // The handshake fails before any HTTP answer exists, so there is no status to report and
        // it stays 0.
        QCOMPARE(untrusted.status(), 0);
        QCOMPARE(untrusted.outcome(), brontel::exchange::Outcome::Failed);
        QCOMPARE(untrusted.exchange.networkError, int(QNetworkReply::SslHandshakeFailedError));
    }

    // The version asked for is the one nginx saw.
    void theVersionAsked()
    {
        if (testsupport::Nginx::program().isEmpty())
            QSKIP("nginx is not installed (scripts/test installs it)");
        testsupport::Nginx nginx(m_pki.issue(QStringLiteral("nginx"), QStringLiteral("IP:127.0.0.1")));
        QVERIFY(nginx.isRunning());
        QTemporaryDir folder;
        RequestOptions options;
        options.caFile = testsupport::writeFile(folder, QStringLiteral("ca.pem"), m_pki.authority().toPem());
        // Each pair holds the version asked for and the text /v must return for it. Automatic
        // expects HTTP/2.0 because the versions are negotiated over TLS and this nginx speaks
        // both, as the first two pairs show.
        for (const auto& [version, seen] :
             {std::pair{RequestOptions::Version::Http1, QByteArray("protocol=HTTP/1.1")},
              std::pair{RequestOptions::Version::Http2, QByteArray("protocol=HTTP/2.0")},
              std::pair{RequestOptions::Version::Automatic, QByteArray("protocol=HTTP/2.0")}}) {
            options.version = version;
            const Response response = testsupport::runRequest(get(nginx.url(QStringLiteral("/v")), options));
            // The nginx error log goes into the failure message, since a refusal is often
            // explained only on the server's side.
            QVERIFY2(response.status() == 200, qPrintable(response.errorText() + nginx.errorLog()));
            QVERIFY2(response.body.join().contains(seen), response.body.join().constData());
            // curl with the exported flag speaks the same version.
            const auto [output, exit] = curlOutput(get(nginx.url(QStringLiteral("/v")), options));
            QCOMPARE(exit, 0);
            QVERIFY2(output.contains(seen), output.constData());
        }
    }

    // A server that asks for a client certificate gets it from the options,
    // and refuses the request without it; an encrypted key opens with its
    // passphrase only.
    void aClientCertificateAtNginx()
    {
        if (testsupport::Nginx::program().isEmpty())
            QSKIP("nginx is not installed (scripts/test installs it)");
        // The authority's file as second argument sets this nginx apart from the one in
        // theVersionAsked(): with it the server asks for a client certificate.
        testsupport::Nginx nginx(m_pki.issue(QStringLiteral("nginx"), QStringLiteral("IP:127.0.0.1")),
                                 m_pki.authorityFile());
        QVERIFY(nginx.isRunning());
        const testsupport::TestPki::Pair me = m_pki.issue(QStringLiteral("me"), QStringLiteral("DNS:me"));
        RequestOptions options;
        options.caFile = m_pki.authorityFile();
        const Response without = testsupport::runRequest(get(nginx.url(QStringLiteral("/m")), options));
        // Without a certificate the TLS handshake still completes, and nginx refuses with an HTTP
        // answer. That is why a status of 400 is expected here and not a failed exchange with
        // status 0.
        QCOMPARE(without.status(), 400);
        options.certFile = me.cert;
        options.keyFile = me.key;
        const Response with = testsupport::runRequest(get(nginx.url(QStringLiteral("/m")), options));
        QVERIFY2(with.status() == 200, qPrintable(with.errorText() + nginx.errorLog()));
        // The page repeats the subject nginx read from the client's certificate, which proves that
        // this certificate arrived and not merely that the request was let in.
        QVERIFY2(with.body.join().contains("client=CN=me"), with.body.join().constData());
        QVERIFY(page(with).contains(QStringLiteral("客户端证书：") + me.cert));
        QCOMPARE(curlOutput(get(nginx.url(QStringLiteral("/m")), options)), std::pair(with.body.join(), 0));

        // The same private key as me.key behind a passphrase, so it still belongs to me.cert and
        // only the passphrase decides the three results below.
        const QString locked = m_pki.encryptedKey(me, QStringLiteral("s3cret"));
        QVERIFY(!locked.isEmpty());
        QSslCertificate certificate;
        QSslKey key;
        using brontel::net::tls::FileProblem;
        // No passphrase and a wrong one are told apart: the first means one has to be asked for,
        // the second that the one given does not open the key.
        QCOMPARE(brontel::net::tls::readIdentity(me.cert, locked, {}, certificate, key),
                 FileProblem::NeedsPassphrase);
        QCOMPARE(brontel::net::tls::readIdentity(me.cert, locked, "wrong", certificate, key),
                 FileProblem::WrongPassphrase);
        QCOMPARE(brontel::net::tls::readIdentity(me.cert, locked, "s3cret", certificate, key),
                 FileProblem::None);
        // The passphrase sits on the request itself and not in its options. curlOutput() copies
        // only the options, so this last case is checked with the runner alone.
        Request request = get(nginx.url(QStringLiteral("/m")), options);
        request.options.keyFile = locked;
        request.keyPassphrase = "s3cret";
        QCOMPARE(testsupport::runRequest(request).status(), 200);
    }

    // A key checked against its certificate before anything goes out.
    void aKeyMustBeTheCertificates()
    {
        // Both pairs come from the same authority and are valid by themselves, so in the mixed
        // case below only the pairing can be at fault.
        const testsupport::TestPki::Pair one = m_pki.issue(QStringLiteral("one"), QStringLiteral("DNS:one"));
        const testsupport::TestPki::Pair two = m_pki.issue(QStringLiteral("two"), QStringLiteral("DNS:two"));
        QSslCertificate certificate;
        QSslKey key;
        using brontel::net::tls::FileProblem;
        QCOMPARE(brontel::net::tls::readIdentity(one.cert, one.key, {}, certificate, key), FileProblem::None);
        QCOMPARE(brontel::net::tls::readIdentity(one.cert, two.key, {}, certificate, key),
                 FileProblem::KeyMismatch);
        QCOMPARE(
            brontel::net::tls::readIdentity(one.cert, QStringLiteral("/nonexistent"), {}, certificate, key),
            FileProblem::Unreadable);
        // The file can be read and is intact, but holds a key where a certificate is expected.
        // That counts as NotPem, not as Unreadable.
        QCOMPARE(brontel::net::tls::readIdentity(one.key, one.key, {}, certificate, key),
                 FileProblem::NotPem);
    }

    // What keeps a request from going out is found before anything is sent,
    // the first thing a send meets, and named.
    void whatCannotGoOutIsNamed_data()
    {
        using Kind = brontel::net::Unsendable::Kind;
        QTest::addColumn<Request>("request");
        QTest::addColumn<int>("kind");
        // The path, scheme or proxy URL the problem is about. It is empty when the request can go
        // out, and also for a time limit or a bad URL, where the kind says enough.
        QTest::addColumn<QString>("about");
        // Issued through m_pki and not into a local folder: the rows run after this function has
        // returned, when a QTemporaryDir declared here would already be gone with its files.
        const testsupport::TestPki::Pair one = m_pki.issue(QStringLiteral("one"), QStringLiteral("DNS:one"));
        const testsupport::TestPki::Pair two = m_pki.issue(QStringLiteral("two"), QStringLiteral("DNS:two"));
        const QString locked = m_pki.encryptedKey(one, QStringLiteral("s3cret"));
        const QString url = m_server.url(QStringLiteral("/hop/10"));
        // Starts from a request that can go out and applies one change, so the problem a row
        // expects comes from that change. It returns a copy, so rows do not influence each other.
        const auto with = [&url](const std::function<void(Request&)>& change) {
            Request request = get(url);
            change(request);
            return request;
        };
        QTest::newRow("goes out") << get(url) << int(Kind::None) << QString();
        QTest::newRow("a file URL") << get(QStringLiteral("file:///etc/hostname")) << int(Kind::Scheme)
                                    << QStringLiteral("file");
        QTest::newRow("a body file gone")
            << with([](Request& r) { r.bodyFile = QStringLiteral("/nonexistent/b"); }) << int(Kind::BodyFile)
            << QStringLiteral("/nonexistent/b");
        // /tmp exists, so a check for mere existence would let it pass. A folder has to be refused
        // as well, because it has no content to send.
        QTest::newRow("a form's file is a folder") << with([](Request& r) {
            r.sendsForm = true;
            r.form = {{QStringLiteral("f"), QStringLiteral("/tmp"), true, QString()}};
        }) << int(Kind::FormFile) << QStringLiteral("/tmp");
        QTest::newRow("a time limit below 0")
            << with([](Request& r) { r.options.totalTimeoutMs = -1; }) << int(Kind::TimeLimit) << QString();
        QTest::newRow("a proxy URL of no use") << with([](Request& r) {
            r.options.proxy = RequestOptions::Proxy::Given;
            r.options.proxyUrl = QStringLiteral("ftp://p:1");
        }) << int(Kind::ProxyUrl) << QStringLiteral("ftp://p:1");
        // The URL is the plain one from with(), and the CA file is reported all the same. The
        // client's key is treated differently, as the row about a plain request shows.
        QTest::newRow("a CA file gone")
            << with([](Request& r) { r.options.caFile = QStringLiteral("/nonexistent/ca"); })
            << int(Kind::Unreadable) << QStringLiteral("/nonexistent/ca");
        // The rows that expect a certificate or key problem switch to https, since a plain request
        // leaves the key unopened. Nothing connects to port 1, because the check sends nothing.
        QTest::newRow("a certificate that is a key") << with([&one](Request& r) {
            r.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
            r.options.certFile = one.key;
            r.options.keyFile = one.key;
        }) << int(Kind::NotPem) << one.key;
        // The path named is that of the key, not of the certificate, although the mismatch
        // involves both.
        QTest::newRow("another's key") << with([&one, &two](Request& r) {
            r.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
            r.options.certFile = one.cert;
            r.options.keyFile = two.key;
        }) << int(Kind::KeyMismatch) << two.key;
        // The key given with it is the certificate's own, yet the kind is PublicKey and not
        // KeyMismatch: a public key that cannot be decoded cannot be compared. Here the
        // certificate is the file named.
        const QString broken = m_pki.brokenPublicKey(one);
        QTest::newRow("a certificate whose key does not decode") << with([&one, &broken](Request& r) {
            r.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
            r.options.certFile = broken;
            r.options.keyFile = one.key;
        }) << int(Kind::PublicKey) << broken;
        QTest::newRow("an encrypted key, no passphrase") << with([&one, &locked](Request& r) {
            r.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
            r.options.certFile = one.cert;
            r.options.keyFile = locked;
        }) << int(Kind::NeedsPassphrase) << locked;
        QTest::newRow("the wrong passphrase") << with([&one, &locked](Request& r) {
            r.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
            r.options.certFile = one.cert;
            r.options.keyFile = locked;
            r.keyPassphrase = "wrong";
        }) << int(Kind::WrongPassphrase) << locked;
        QTest::newRow("the right passphrase") << with([&one, &locked](Request& r) {
            r.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
            r.options.certFile = one.cert;
            r.options.keyFile = locked;
            r.keyPassphrase = "s3cret";
        }) << int(Kind::None) << QString();
        // The same locked key without a passphrase gives NeedsPassphrase over https. Here the URL
        // is plain, the key plays no part, and the request can go out.
        QTest::newRow("a plain request does not open the key") << with([&one, &locked](Request& r) {
            r.options.certFile = one.cert;
            r.options.keyFile = locked;
        }) << int(Kind::None) << QString();
        // Braces are not allowed in a host name, so QUrl holds an invalid URL. A placeholder
        // nobody filled in is caught this way before a name lookup.
        QTest::newRow("a placeholder left in the host")
            << get(QStringLiteral("http://{{base}}/x")) << int(Kind::BadUrl) << QString();
        // Two things are wrong at once and one is reported: the scheme is looked at before the
        // body file, so the missing file goes unmentioned.
        QTest::newRow("the scheme before the files") << with([](Request& r) {
            r.url = QUrl(QStringLiteral("ftp://h/x"));
            r.bodyFile = QStringLiteral("/nonexistent/b");
        }) << int(Kind::Scheme) << QStringLiteral("ftp");
    }

    void whatCannotGoOutIsNamed()
    {
        QFETCH(Request, request);
        QFETCH(int, kind);
        QFETCH(QString, about);
        // Called directly, without a runner, so a row tests the check alone and no server has to
        // answer.
        const brontel::net::Unsendable problem = brontel::net::preflight(request);
        QCOMPARE(int(problem.kind), kind);
        QCOMPARE(problem.about, about);
    }
};

// Starts a QCoreApplication: sockets and timers get their event loop, and no display is needed.
QTEST_GUILESS_MAIN(TestRequestOptionsNet)
#include "tst_request_options_net.moc"
