// Large-response benchmark: the real workbench sends to a loopback server
// that answers bodies of several sizes; for each, the time from the reply
// finishing until the body is fully shown, the time until the first screen
// is shown, the longest event-loop stall meanwhile (a 10 ms heartbeat), the
// time until the view's background layout has reached the end and the
// longest stall in that time, and the process's peak memory. Alongside, the
// floor: one setPlainText of the same shown text into the same view of a
// window of its own, and the JSON parse plus indent alone.
//
//     bench_response             runs every case, each in a process of its own
//     bench_response --only A,B  runs the cases named
//     bench_response CASE        runs one case and prints one table row
//     bench_response --reach     the far end of a long body (see ResponseReach.cpp)
//     bench_response --live      the body shown as it arrives (see LiveStream.cpp)
//     bench_response --only png-300m,copy-300m
//                                the peak memory of a 300 MB body served as a
//                                picture, and of Copy Response on a 300 MB text
#include "LiveStream.h"
#include "LocalServer.h"
#include "ResponseReach.h"
#include "Workbench.h"
#include "core/display/ShownText.h"
#include "core/response/ResponseFormat.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

struct Case
{
    const char* name;
    qint64 bytes;
    enum Kind { Json, MinifiedJson, Text, OneLine, Markup, LongString, Csv, Nested, TooDeep, Binary, Picture } kind;
    // Copy Response is clicked once the body is laid out, and the figures
    // wait for the clipboard.
    bool copy = false;
};

const Case kCases[] = {
    {"json-100k", 100 * 1024, Case::Json},
    {"json-1m", 1000 * 1000, Case::Json},
    {"json-10m", 10 * 1024 * 1024, Case::Json},
    {"json-100m", 100 * 1024 * 1024, Case::Json},
    {"min-4m", 4 * 1024 * 1024, Case::MinifiedJson},
    {"json-16m", 16 * 1024 * 1024, Case::Json},
    {"text-1m", 1000 * 1000, Case::Text},
    {"text-10m", 10 * 1024 * 1024, Case::Text},
    {"text-16m", 16 * 1024 * 1024 - 4096, Case::Text},
    {"line-100k", 100 * 1000, Case::OneLine},
    {"line-1m", 1000 * 1000, Case::OneLine},
    {"line-10m", 10 * 1000 * 1000, Case::OneLine},
    {"markup-1m", 1000 * 1000, Case::Markup},
    {"markup-10m", 10 * 1000 * 1000, Case::Markup},
    {"jstring-3m", 3 * 1000 * 1000, Case::LongString},
    {"csv-1m", 1200 * 1000, Case::Csv},
    {"nested-195k", 195 * 1000, Case::Nested},
    {"toodeep-100k", 100 * 1000, Case::TooDeep},
    {"binary-1m", 1000 * 1000, Case::Binary},
    {"json-300m", 300 * 1024 * 1024, Case::Json},
    {"png-300m", 300 * 1024 * 1024, Case::Picture},
    {"copy-300m", 300 * 1024 * 1024, Case::Text, true},
};

// Bodies of the shapes servers send: API-like JSON records (indented or
// minified into one line), log text, one line without spaces (base64),
// markup on one line, JSON with one huge string, CRLF CSV, nesting that
// indents into far more text than it has, nesting deeper than JSON allows,
// and random bytes.
QByteArray makeBody(const Case& c)
{
    QByteArray body;
    body.reserve(c.bytes + 256);
    switch (c.kind) {
    case Case::Text:
        for (qint64 i = 0; body.size() < c.bytes; ++i)
            body += "2026-12-15 10:00:" + QByteArray::number(i % 60) + " INFO request " +
                    QByteArray::number(i) + " served in " + QByteArray::number(i % 97) +
                    " ms from cache node-" + QByteArray::number(i % 7) + "\n";
        return body;
    case Case::OneLine:
        while (body.size() < c.bytes)
            body += "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTIzNDU2Nzg5";
        return body.left(c.bytes);
    case Case::Markup:
        while (body.size() < c.bytes)
            body += "<div class=\"row\"><span>cell</span></div>";
        return body.left(c.bytes);
    case Case::LongString:
        body += "{\"data\": \"";
        while (body.size() < c.bytes)
            body += "0123456789abcdef";
        return body + "\"}";
    case Case::Csv:
        body += "id,name,price\r\n";
        for (qint64 i = 0; body.size() < c.bytes; ++i)
            body += QByteArray::number(i) + ",widget " + QByteArray::number(i % 13) + ",1.25\r\n";
        return body;
    case Case::Nested: {
        const QByteArray chain = QByteArray(1000, '[') + QByteArray(1000, ']');
        body += '[';
        while (body.size() < c.bytes)
            body += chain + ',';
        return body + "1]";
    }
    case Case::TooDeep:
        return QByteArray(c.bytes / 2, '[') + QByteArray(c.bytes / 2, ']');
    case Case::Binary: {
        quint32 seed = 7;
        body.resize(c.bytes);
        for (char& ch : body) {
            seed = seed * 1103515245 + 12345;
            ch = char(seed >> 24);
        }
        return body;
    }
    case Case::Picture:
        // A PNG's signature and header for 20,000 × 20,000 pixels, then
        // nothing a decoder can read.
        body += QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") +
                QByteArray::fromHex("00004e2000004e200806000000") + QByteArray(4, '\0');
        body.resize(c.bytes, '\0');
        return body;
    case Case::Json:
    case Case::MinifiedJson:
        break;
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

// Shows the window and lets it settle (first frame, layout, the banner's
// feed), as it has long before a person clicks.
void showAndSettle(testsupport::Workbench& wb)
{
    wb.widget.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The text the view shows for a body, as the user reads it: what the
// display job hands over, without its display-only breaks.
class ShownText : public brontel::display::ShownTextSink
{
public:
    bool deliver(QList<brontel::display::Slice> slices) override
    {
        for (const brontel::display::Slice& slice : slices) {
            qsizetype from = 0;
            for (const qsizetype at : slice.breaks) {
                text += QStringView(slice.text).sliced(from, at - m_position - from);
                from = at - m_position + 1;
            }
            text += QStringView(slice.text).sliced(from);
            m_position += slice.text.size();
        }
        return true;
    }
    void finish(brontel::display::Truncation, const QString&) override {}
    bool stopped() const override { return false; }

    QString text;

private:
    qsizetype m_position = 0;
};

// The floor, in a process of its own: the same text formatted, then the
// text the view shows put at once into the same view of a window like the
// one measured. Prints "parse_ms setplain_ms".
int runFloor(const Case& c)
{
    const QByteArray body = makeBody(c);
    QElapsedTimer clock;
    clock.start();
    const QString formatted = brontel::response::bodyText(body);
    const double parseMs = clock.nsecsElapsed() / 1e6;
    double setPlainMs = -1;
    {
        ShownText shown; // at most the shown limit, as the view shows it
        brontel::display::ShownTextJob(body, true).run(shown);
        // Each line a paragraph, as setPlainText makes of the text read.
        shown.text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        testsupport::Workbench wb;
        showAndSettle(wb);
        auto* view = wb.widget.findChild<brontel::ResponseTextEdit*>(QStringLiteral("responseBody"));
        clock.restart();
        view->setPlainText(shown.text);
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
    response.headers = {{"Content-Type", c.kind == Case::Text      ? "text/plain"
                                         : c.kind == Case::Picture ? "image/png"
                                                                   : "application/json"}};
    response.body = makeBody(c);
    server.route("/body", response);
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

QByteArray floorFigure(double ms)
{
    return ms < 0 ? QByteArray("-") : QByteArray::number(ms, 'f', 1);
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
    showAndSettle(wb);
    auto* view = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
    auto* manager = wb.widget.findChild<QNetworkAccessManager*>();

    qint64 finishedNs = -1, firstNs = -1, shownNs = -1, laidOutNs = -1, lastBeatNs = -1;
    qint64 downloadGapNs = 0, displayGapNs = 0, layoutGapNs = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastBeatNs >= 0 && (laidOutNs < 0 || lastBeatNs < laidOutNs)) {
            // A gap that began before the reply finished counts as the
            // download's, one that began after the body was shown the layout's.
            qint64& gap = finishedNs < 0 || lastBeatNs < finishedNs ? downloadGapNs
                          : shownNs < 0 || lastBeatNs < shownNs     ? displayGapNs
                                                                    : layoutGapNs;
            gap = std::max(gap, now - lastBeatNs);
        }
        lastBeatNs = now;
    });
    QObject::connect(view, &brontel::ResponseBodyView::firstScreenShown, [&] {
        if (firstNs < 0)
            firstNs = clock.nsecsElapsed();
    });
    QObject::connect(view, &brontel::ResponseBodyView::shown, [&] { shownNs = clock.nsecsElapsed(); });
    QObject::connect(view, &brontel::ResponseBodyView::laidOut, [&] { laidOutNs = clock.nsecsElapsed(); });

    clock.restart();
    heartbeat.start();
    lastBeatNs = 0; // a stall right after the click counts from the click
    wb.url->setText(QStringLiteral("http://127.0.0.1:%1/body").arg(port));
    wb.send->click();
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>())
        QObject::connect(reply, &QNetworkReply::finished, [&] { finishedNs = clock.nsecsElapsed(); });
    // A picture is laid out as an empty text first; its bytes follow.
    const auto done = [&] {
        return laidOutNs >= 0 && (c.kind != Case::Picture || wb.responseBody->document()->characterCount() > 1);
    };
    while (!done() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (c.copy) {
        QGuiApplication::clipboard()->clear();
        wb.find<QPushButton>("copyResponseButton")->click();
        while (QGuiApplication::clipboard()->text().isEmpty() && clock.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // One more heartbeat closes the gap that ends with the layout done.
    const qint64 until = clock.elapsed() + 50;
    while (clock.elapsed() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 5);

    const auto beyondBeat = [](qint64 gapNs) { return std::max(0.0, (gapNs - 10e6) / 1e6); };
    server.kill();
    server.waitForFinished();
    // Close the window and time it: a display in progress must not hold it.
    QElapsedTimer closing;
    closing.start();
    wb.widget.close();
    QApplication::processEvents();
    const double closeMs = closing.nsecsElapsed() / 1e6;
    const double shownMs = (shownNs - finishedNs) / 1e6;
    std::printf("%-12s %6.1f %7.1f %8.1f %7.1f %8.1f %7.1f %7.1f %6.0f %6.1f %9s %6s %9s\n", c.name,
                bodyBytes / 1048576.0, (firstNs - finishedNs) / 1e6, shownMs, beyondBeat(displayGapNs),
                (laidOutNs - finishedNs) / 1e6, beyondBeat(layoutGapNs), beyondBeat(downloadGapNs),
                peakRssMb(), closeMs, floorFigure(setPlainMs).constData(),
                setPlainMs > 0 ? QByteArray::number(shownMs / setPlainMs, 'f', 2).constData() : "-",
                floorFigure(parseMs).constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--live") == 0) {
        QApplication app(argc, argv);
        return runLive();
    }
    if (argc > 1 && qstrcmp(argv[1], "--reach") == 0) {
        QApplication app(argc, argv);
        return runReach();
    }
    if (argc > 1 && qstrcmp(argv[1], "--only") != 0) {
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
    std::printf("%-12s %6s %7s %8s %7s %8s %7s %7s %6s %6s %9s %6s %9s\n", "case", "MB", "first", "shown",
                "stall", "laid out", "stall", "dl stall", "peak", "close", "floor set", "ratio", "parse+ind");
    std::fflush(stdout);
    // bench_response --only a,b runs just the cases named.
    const QStringList only = argc > 2 && qstrcmp(argv[1], "--only") == 0
                                 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','))
                                 : QStringList();
    for (const Case& c : kCases) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(c.name)))
            continue;
        // The floor: a bare view given the same text at once. On long lines it
        // can take minutes; it is given 20 s.
        QProcess floor;
        floor.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--floor"), QString::fromLatin1(c.name)});
        if (!floor.waitForFinished(20000)) {
            floor.kill();
            floor.waitForFinished();
        }
        const QList<QByteArray> figures = floor.readAllStandardOutput().trimmed().split(' ');
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        one.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(c.name), QString::fromLatin1(figures.value(0, "-1")),
                   QString::fromLatin1(figures.value(1, "-1"))});
        one.waitForFinished(-1);
    }
    std::printf("times in ms from the reply finishing, memory in MB; stall = longest event-loop gap beyond\n"
                "the 10 ms heartbeat until the body is shown, then (second) until its layout is done in\n"
                "the background (dl stall: from the click until the reply finished); close = closing the\n"
                "window right after; floor set = one setPlainText of the same shown text into the same\n"
                "view (- where it took over 20 s); ratio = shown / floor set\n");
    return 0;
}
