// What the exchange page costs the GUI thread: filling the page (text and
// chart) from the record of a real exchange, and what checking a chain of
// certificates costs the worker that does it.
//
//     bench_exchange
#include "LocalServer.h"
#include "TlsServer.h"
#include "Wait.h"
#include "core/exchange/Timeline.h"
#include "core/net/RequestRunner.h"
#include "gui/response/ExchangePage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>

#include <algorithm>
#include <cstdio>

namespace {

// Sends one request and waits for its end, giving callers a plain return value. If the wait runs
// out first, the result is a default-constructed Response with no recorded exchange.
brontel::net::Response run(const brontel::net::Request& request)
{
    brontel::net::RequestRunner runner;
    brontel::net::Response response;
    bool done = false;
    // Copies the response, because the runner that emits it is destroyed when this function
    // returns.
    QObject::connect(&runner, &brontel::net::RequestRunner::finished, [&](const brontel::net::Response& r) {
        response = r;
        done = true;
    });
    runner.start(request);
    testsupport::waitUntil([&] { return done; }, 15000);
    return response;
}

// Times each round separately and returns the median, so that a single slow round does not shift
// the figure. Needs at least one round. With 5 rounds it takes index 2 of the sorted times; with
// 50 it takes index 25, the upper of the two middle ones.
template <typename Work> double medianMs(int rounds, Work work)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testsupport::TestPki pki;
    // Adds the test authority to the process-wide default, before either request is sent, so that
    // connections using the default configuration accept certificates issued by it.
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificate(pki.authority());
    QSslConfiguration::setDefaultConfiguration(trusted);
    testsupport::TlsServer landing(pki.issue(QStringLiteral("landing"), QStringLiteral("IP:127.0.0.1")));
    testsupport::TlsServer front(pki.issue(QStringLiteral("localhost"), QStringLiteral("DNS:localhost")),
                                 landing.url(QStringLiteral("/landed")));

    brontel::net::Request redirected;
    redirected.method = QStringLiteral("GET");
    redirected.url = QUrl(front.url(QStringLiteral("/redir"), QStringLiteral("localhost")));
    const brontel::exchange::Exchange tls = run(redirected).exchange;

    testsupport::LocalServer server;
    testsupport::LocalServer::Response ok;
    ok.body = "ok";
    server.route("/echo", ok);
    brontel::net::Request upload;
    upload.method = QStringLiteral("POST");
    upload.url = QUrl(server.url(QStringLiteral("/echo")));
    // X-Line-0 to X-Line-199 with values of 60 bytes each, 12,000 bytes of values in all.
    for (int i = 0; i < 200; ++i)
        upload.headers.append({"X-Line-" + QByteArray::number(i), QByteArray(60, 'v')});
    upload.body = QByteArray(1024 * 1024, 'b');
    const brontel::exchange::Exchange big = run(upload).exchange;

    brontel::ExchangePage page;
    page.resize(900, 500);
    page.show();
    // The exchanges were recorded beforehand, so network time stays out of the figure; each round
    // refills the same page.
    std::printf("exchange page, https with one redirect: %.2f ms to fill (median of 50)\n",
                medianMs(50, [&] { page.setExchange(tls); }));
    std::printf("exchange page, POST with 200 header lines and a 1 MB body: %.2f ms to fill (median of 50)\n",
                medianMs(50, [&] { page.setExchange(big); }));
    const QList<QSslCertificate> chain = tls.hops.constLast().tls.chain;
    std::printf("checking a certificate chain (worker pool): %.1f ms (median of 5)\n",
                medianMs(5, [&] { brontel::exchange::verificationErrors(chain, QStringLiteral("127.0.0.1")); }));
    return 0;
}
