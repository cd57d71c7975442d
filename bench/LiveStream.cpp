/*
 * Measures how long a response body takes to appear and how long the event loop is blocked
 * meanwhile. runLive starts a Python server, reads its port and drives one Workbench window
 * through several sends, so the runs share widgets and any warmed-up state. Each send rewires the
 * live view, clicks the send button and pumps events itself until its end condition holds. A timer
 * beating every 10 ms exposes stalls as gaps between beats.
 */
#include "LiveStream.h"

#include "Workbench.h"
#include "core/net/RequestRunner.h"
#include "gui/response/LiveBodyView.h"
#include "gui/response/ResponseBodyView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QTableView>

#include <cstdio>

namespace {

struct Run
{
    double totalMs = 0;
    double stallMs = 0; // beyond the 10 ms heartbeat
    int events = 0;
};

// Sends `path` and runs the event loop until the body is fully shown (or,
// for a stream, the request ends), timing the longest gap between 10 ms
// heartbeats.
Run send(testsupport::Workbench& wb, quint16 port, const QString& path, bool live, bool stream)
{
    auto* runner = wb.widget.findChild<brontel::net::RequestRunner*>();
    auto* liveView = wb.widget.findChild<brontel::LiveBodyView*>();
    // Drops every connection to this signal, whoever made it, then adds back at most one. The same
    // window can thus switch between live and not live, and repeated sends do not deliver a chunk
    // twice.
    QObject::disconnect(runner, &brontel::net::RequestRunner::received, nullptr, nullptr);
    if (live)
        QObject::connect(runner, &brontel::net::RequestRunner::received, liveView, &brontel::LiveBodyView::take);
    auto* view = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
    QElapsedTimer clock;
    qint64 shownNs = -1;
    qint64 lastBeat = 0;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // lastBeat starts at 0, the start of the clock, so the wait before the first beat counts
        // as a gap too.
        longest = std::max(longest, now - lastBeat);
        lastBeat = now;
    });
    const QMetaObject::Connection shown =
        QObject::connect(view, &brontel::ResponseBodyView::shown, [&] { shownNs = clock.nsecsElapsed(); });
    wb.url->setText(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    clock.start();
    heartbeat.start();
    wb.send->click();
    while (clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // A stream is over when the request ends; a plain body is over when the complete view
        // reports itself shown.
        if (stream ? !wb.isBusy() : shownNs >= 0)
            break;
    }
    // The lambda refers to locals of this call, while the view lives on into the next send.
    QObject::disconnect(shown);
    Run run;
    run.totalMs = (stream ? clock.nsecsElapsed() : shownNs) / 1e6;
    // Takes off the normal interval: a longest gap of 35 ms is a stall of 25 ms, and one of 8 ms
    // counts as 0.
    run.stallMs = std::max(0.0, (longest - 10e6) / 1e6);
    run.events = liveView->eventsView()->model()->rowCount();
    return run;
}

} // namespace

int runLive()
{
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BRONTEL_BENCH_DIR "/stream_server.py")});
    if (!server.waitForReadyRead(10000)) {
        std::printf("stream server did not start\n");
        return 1;
    }
    // The server's first line on standard output is its port number; its error output is forwarded
    // and does not mix with it.
    const quint16 port = quint16(server.readLine().trimmed().toUInt());
    testsupport::Workbench wb;
    wb.widget.resize(1160, 800);
    wb.widget.show();
    const QString text = QStringLiteral("/text?bytes=%1").arg(50 * 1024 * 1024);
    // The result is dropped, so that first-use costs do not fall on the not-live run that serves
    // as the baseline for the ratio.
    send(wb, port, text, true, false); // warm up
    const Run whole = send(wb, port, text, false, false);
    const Run live = send(wb, port, text, true, false);
    std::printf("case                        total ms   stall ms\n");
    std::printf("text-50m complete, shown   %9.1f %9.1f\n", whole.totalMs, whole.stallMs);
    std::printf("text-50m live              %9.1f %9.1f   (%.2fx)\n", live.totalMs, live.stallMs,
                live.totalMs / whole.totalMs);
    const Run events = send(wb, port, QStringLiteral("/sse?rate=10000&seconds=10"), true, true);
    std::printf("sse 10,000/s for 10 s      %9.1f %9.1f   events listed: %d of 100000\n", events.totalMs,
                events.stallMs, events.events);
    std::fflush(stdout);
    server.kill();
    // Waits for the killed process to be gone before QProcess is destroyed.
    server.waitForFinished();
    return 0;
}
