// Finding in a large response: a body shown in the real view, then a term
// typed into the find bar. Prints the time to the first match, to the whole
// count, the longest stall of the event loop meanwhile, and the resident
// memory once the whole body is counted (the view's document, the body's
// copy text and whatever the find bar keeps).
#include "FirstFrame.h"
#include "JsonRecords.h"
#include "app/Startup.h"
#include "gui/workbench/FindBar.h"
#include "gui/workbench/ResponseBodyView.h"
#include "gui/workbench/ResponseTextEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace brontel;

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpProcess();
    std::printf("%-22s %10s %12s %12s %10s %10s\n", "body", "matches", "first ms", "count ms", "stall ms",
                "RSS MB");
    for (const auto& [name, body] :
         {std::pair{"text 16 MB", QByteArray("a line of plain text with a needle in it\n").repeated(400000)},
          std::pair{"one line 16 MB", QByteArray("0123456789abcdefneedle").repeated(760000)},
          std::pair{"JSON, 16 MB shown", testsupport::records(11 * 1024 * 1024)}}) {
        // bench_find WORD: only the rows whose name holds WORD, so that the
        // memory figure is that row's alone.
        if (argc > 1 && !QByteArray(name).contains(argv[1]))
            continue;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new ResponseTextEdit(&window);
        auto* find = new FindBar(&window);
        layout->addWidget(edit);
        layout->addWidget(find);
        window.resize(1000, 700);
        window.show();
        ResponseBodyView view(edit, &window);
        bool shown = false;
        QObject::connect(&view, &ResponseBodyView::shown, [&shown] { shown = true; });
        view.show(body);
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        QElapsedTimer clock;
        qint64 last = 0, stall = 0, first = -1;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, now - last);
            last = now;
            if (first < 0 && find->matchCount() > 0)
                first = now;
        });
        find->open(edit, view.isCut());
        clock.start();
        beat.start();
        find->findChild<QLineEdit*>()->setText(QStringLiteral("needle"));
        while (find->isCounting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 counted = clock.nsecsElapsed();
        std::printf("%-22s %10lld %12.1f %12.1f %10.1f %10.1f\n", name,
                    static_cast<long long>(find->matchCount()), first / 1e6, counted / 1e6, stall / 1e6,
                    residentKb() / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
