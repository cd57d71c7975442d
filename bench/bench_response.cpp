// Large-response benchmark: the real workbench sends to a loopback server
// that answers bodies of several sizes; for each, the time from the reply
// finishing until the body is fully shown, the time until the first screen
// is shown, the longest event-loop stall meanwhile (a 10 ms heartbeat), and
// the process's peak memory. Alongside, the floor: one setPlainText of the
// same text into a bare QTextEdit, and the JSON parse plus indent alone.
//
//     bench_response             runs every case, each in a process of its own
//     bench_response CASE        runs one case and prints one table row
#include "LocalServer.h"
#include "Workbench.h"
#include "workbench/ResponseBodyView.h"
#include "workbench/ResponseFormat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

struct Case
{
    const char* name;
    qint64 bytes;
    enum Kind { Json, MinifiedJson, Text } kind;
};

const Case kCases[] = {
    {"json-100k", 100 * 1024, Case::Json},           {"json-1m", 1024 * 1024, Case::Json},
    {"json-10m", 10 * 1024 * 1024, Case::Json},      {"json-100m", 100 * 1024 * 1024, Case::Json},
    {"min-4m", 4 * 1024 * 1024, Case::MinifiedJson}, {"text-10m", 10 * 1024 * 1024, Case::Text},
    {"json-300m", 300 * 1024 * 1024, Case::Json},
};

// An API-like JSON array of records; minified it is one line.
QByteArray makeBody(const Case& c)
{
    QByteArray body;
    body.reserve(c.bytes + 256);
    if (c.kind == Case::Text) {
        for (qint64 i = 0; body.size() < c.bytes; ++i)
            body += "2026-12-15 10:00:" + QByteArray::number(i % 60) + " INFO request " +
                    QByteArray::number(i) + " served in " + QByteArray::number(i % 97) +
                    " ms from cache node-" + QByteArray::number(i % 7) + "\n";
        return body;
    }
    body += "{\"items\":[";
    for (qint64 i = 0; body.size() < c.bytes; ++i) {
        if (i)
            body += ',';
        body += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"item " + QByteArray::number(i) +
                "\",\"price\":" + QByteArray::number(i % 1000) +
                ".5,\"active\":true,\"tags\":[\"a\",\"b\"]," +
                "\"owner\":{\"id\":" + QByteArray::number(i % 50) + ",\"email\":\"user" +
                QByteArray::number(i % 50) + "@example.com\"}}";
    }
    body += "],\"total\":1}";
    return body;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The floor, in a process of its own: the same text formatted, then put into
// a bare view at once. Prints "parse_ms setplain_ms".
int runFloor(const Case& c)
{
    const QByteArray body = makeBody(c);
    QElapsedTimer clock;
    clock.start();
    const QString formatted = brontel::response::bodyText(body);
    const double parseMs = clock.nsecsElapsed() / 1e6;
    double setPlainMs = -1;
    if (body.size() <= 16 * 1024 * 1024) {
        QTextEdit bare;
        bare.resize(800, 500);
        bare.show();
        clock.restart();
        bare.setPlainText(formatted);
        setPlainMs = clock.nsecsElapsed() / 1e6;
    }
    std::printf("%.1f %.1f\n", parseMs, setPlainMs);
    return 0;
}

// Serves the case's body on a loopback port from a process of its own, so
// the server's copies do not count in the workbench's memory. Prints the port.
int serve(const Case& c)
{
    testsupport::LocalServer server;
    testsupport::LocalServer::Response response;
    response.headers = {{"Content-Type", c.kind == Case::Text ? "text/plain" : "application/json"}};
    response.body = makeBody(c);
    server.route("/body", response);
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int runCase(const Case& c, double parseMs, double setPlainMs)
{
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--serve"), QString::fromLatin1(c.name)});
    server.waitForReadyRead(120000);
    const int port = server.readLine().trimmed().toInt();
    const qint64 bodyBytes = c.bytes;
    QElapsedTimer clock;
    clock.start();

    testsupport::Workbench wb;
    wb.widget.show();
    auto* view = wb.widget.findChild<brontel::ResponseBodyView*>();
    auto* manager = wb.widget.findChild<QNetworkAccessManager*>();

    qint64 finishedNs = -1, firstNs = -1, shownNs = -1, longestGapNs = 0, lastBeatNs = -1, downloadGapNs = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Gaps that begin once the reply has finished and before the body is shown.
        if (finishedNs >= 0 && lastBeatNs >= finishedNs - 10000000 && (shownNs < 0 || lastBeatNs < shownNs))
            longestGapNs = std::max(longestGapNs, now - lastBeatNs);
        else if (finishedNs < 0 && lastBeatNs >= 0)
            downloadGapNs = std::max(downloadGapNs, now - lastBeatNs);
        lastBeatNs = now;
    });
    QObject::connect(view, &brontel::ResponseBodyView::firstScreenShown, [&] {
        if (firstNs < 0)
            firstNs = clock.nsecsElapsed();
    });
    QObject::connect(view, &brontel::ResponseBodyView::shown, [&] { shownNs = clock.nsecsElapsed(); });

    clock.restart();
    heartbeat.start();
    wb.url->setText(QStringLiteral("http://127.0.0.1:%1/body").arg(port));
    wb.send->click();
    // The last progress report comes right before the reply finishes.
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64 total) {
            if (received == total)
                finishedNs = clock.nsecsElapsed();
        });
    }
    while (shownNs < 0 && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more heartbeat closes the gap that ends with the body shown.
    const qint64 until = clock.elapsed() + 50;
    while (clock.elapsed() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 5);

    const double stall = std::max(0.0, (longestGapNs - 10e6) / 1e6);
    server.kill();
    server.waitForFinished();
    std::printf("%-10s %9.1f %9.1f %9.1f %11.1f %11.1f %10.1f %9.0f %12.1f\n", c.name, bodyBytes / 1048576.0,
                (firstNs - finishedNs) / 1e6, (shownNs - finishedNs) / 1e6, stall, setPlainMs, parseMs,
                peakRssMb(), std::max(0.0, (downloadGapNs - 10e6) / 1e6));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QApplication app(argc, argv);
        const bool floor = qstrcmp(argv[1], "--floor") == 0;
        const bool server = qstrcmp(argv[1], "--serve") == 0;
        const char* name = floor || server ? argv[2] : argv[1];
        for (const Case& c : kCases) {
            if (qstrcmp(c.name, name) != 0)
                continue;
            if (floor)
                return runFloor(c);
            if (server)
                return serve(c);
            return runCase(c, argc > 3 ? atof(argv[2]) : -1, argc > 3 ? atof(argv[3]) : -1);
        }
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::printf("%-10s %9s %9s %9s %11s %11s %10s %9s %12s\n", "case", "MB", "first ms", "shown ms",
                "stall ms", "floor set", "parse+ind", "peak MB", "dl stall ms");
    std::fflush(stdout);
    for (const Case& c : kCases) {
        QProcess floor;
        floor.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--floor"), QString::fromLatin1(c.name)});
        floor.waitForFinished(-1);
        const QList<QByteArray> figures = floor.readAllStandardOutput().trimmed().split(' ');
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        one.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(c.name), QString::fromLatin1(figures.value(0, "-1")),
                   QString::fromLatin1(figures.value(1, "-1"))});
        one.waitForFinished(-1);
    }
    std::printf("times from the reply finishing; stall = longest event-loop gap beyond the 10 ms heartbeat\n"
                "after the reply finished (dl stall: the same while the body was downloading)\n");
    return 0;
}
