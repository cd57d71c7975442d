// Log view benchmark: 100,000 entries logged from a worker thread as fast as
// it can into a shown log view. Reports the time until the last line is
// shown, the longest single flush, and peak resident memory.
//
//     bench_logview [entries]      (QT_QPA_PLATFORM defaults to offscreen)
#include "core/log/CommunicationBase.h"
#include "gui/log/LogViewWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    brontel::CommunicationBase comm;
    brontel::LogViewWidget view(&comm);
    view.resize(900, 600);
    view.show();
    auto* list = view.findChild<QListWidget*>(QStringLiteral("logOutput"));

    // A zero-interval timer fires once per event-loop pass: the longest gap
    // between two of its ticks bounds the longest flush (and any other stall).
    qint64 longestFlushNs = 0;
    QElapsedTimer clock;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    qint64 lastBeat = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastBeat)
            longestFlushNs = std::max(longestFlushNs, now - lastBeat);
        lastBeat = now;
    });

    clock.start();
    heartbeat.start();
    QThread* worker = QThread::create([&comm, total] {
        for (int i = 0; i < total; ++i) {
            if (i % 3 == 2)
                comm.logSystem(QStringLiteral("system message %1").arg(i));
            else
                comm.logRx(QByteArray("GET /api/items?page=") + QByteArray::number(i) + " HTTP/1.1\r\n");
        }
    });
    worker->start();
    qint64 producedMs = -1;
    while (list->count() < total) {
        app.processEvents(QEventLoop::AllEvents, 50);
        if (producedMs < 0 && worker->isFinished())
            producedMs = clock.elapsed();
    }
    const qint64 shownMs = clock.elapsed();
    heartbeat.stop();
    worker->wait();
    delete worker;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d entries from a worker thread\n", total);
    std::printf("  logged by the worker in   %6lld ms\n", producedMs < 0 ? shownMs : producedMs);
    std::printf("  last line shown after     %6lld ms\n", shownMs);
    std::printf("  longest event-loop stall  %6.1f ms   (target: no flush over 50 ms)\n",
                longestFlushNs / 1e6);
    std::printf("  lines in the view         %6d\n", list->count());
    std::printf("  peak RSS                  %6.1f MB\n", usage.ru_maxrss / 1024.0);
    return list->count() == total ? 0 : 1;
}
