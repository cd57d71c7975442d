// Finding in a large response: a body shown in the real view, then a term
// typed into the find bar. Prints the time to the first match, to the whole
// count, the longest stall of the event loop meanwhile, and the resident
// memory once the whole body is counted (the view's document, the body's
// copy text and whatever the find bar keeps). Then a term typed key by key
// into the bar over a 2 MB body, as a user types it: the longest a key
// keeps the window from its next event, and the longest stall while typing.
#include "FirstFrame.h"
#include "JsonRecords.h"
#include "app/Startup.h"
#include "gui/response/FindBar.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace brontel;

namespace {

// A window with the response view and the find bar under it, the body shown
// in it; constructed once the view has sent `until` (shown, or laid out).
struct Shown
{
    Shown(const QByteArray& body, void (ResponseBodyView::*until)())
        : edit(new ResponseTextEdit(&window)), find(new FindBar(&window)), view(edit, &window)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(find);
        window.resize(1000, 700);
        window.show();
        bool done = false;
        QObject::connect(&view, until, [&done] { done = true; });
        view.show(body);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QWidget window;
    ResponseTextEdit* edit;
    FindBar* find;
    ResponseBodyView view;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpProcess();
    std::printf("%-22s %10s %12s %12s %10s %10s\n", "body", "matches", "first ms", "count ms", "stall ms",
                "RSS MB");
    const bool typingOnly = argc > 1 && QByteArray(argv[1]) == "typing";
    struct Row
    {
        const char* name;
        QByteArray body;
        QString term;
    };
    const QString needle = QStringLiteral("needle");
    for (const auto& [name, body, term] :
         {Row{"text 16 MB", QByteArray("a line of plain text with a needle in it\n").repeated(400000), needle},
          Row{"one line 16 MB", QByteArray("0123456789abcdefneedle").repeated(760000), needle},
          Row{"JSON, 16 MB shown", testsupport::records(11 * 1024 * 1024), needle},
          // A match every other character: what the bar keeps of them.
          Row{"'e' in 16 MB", QByteArray("e ").repeated(8 * 1024 * 1024), QStringLiteral("e")}}) {
        // bench_find WORD: only the rows whose name holds WORD, so that the
        // memory figure is that row's alone.
        if (typingOnly || (argc > 1 && !QByteArray(name).contains(argv[1])))
            continue;
        Shown shown(body, &ResponseBodyView::shown);
        ResponseTextEdit* edit = shown.edit;
        FindBar* find = shown.find;
        const ResponseBodyView& view = shown.view;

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
        find->open(edit, view.isTruncated());
        clock.start();
        beat.start();
        find->findChild<QLineEdit*>()->setText(term);
        while (find->isCounting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 counted = clock.nsecsElapsed();
        std::printf("%-22s %10lld %12.1f %12.1f %10.1f %10.1f\n", name,
                    static_cast<long long>(find->matchCount()), first / 1e6, counted / 1e6, stall / 1e6,
                    residentKb() / 1024.0);
        std::fflush(stdout);
    }

    // "needle" typed key by key, 120 ms apart, over bodies of 2 MB.
    std::printf("\n%-22s %12s %12s\n", "typed over", "key max ms", "stall ms");
    for (const auto& [name, body] :
         {std::pair{"text 2 MB", QByteArray("a line of plain text with a needle in it\n").repeated(51000)},
          std::pair{"one line 2 MB", QByteArray("0123456789abcdefneedle").repeated(95000)},
          std::pair{"JSON 2 MB", testsupport::records(2 * 1024 * 1024)}}) {
        if (argc > 1 && !typingOnly && !QByteArray(name).contains(argv[1]))
            continue;
        Shown shown(body, &ResponseBodyView::laidOut);
        ResponseTextEdit* edit = shown.edit;
        FindBar* find = shown.find;
        const ResponseBodyView& view = shown.view;
        find->open(edit, view.isTruncated());
        auto* field = find->findChild<QLineEdit*>();

        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, stall = 0, keyMost = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, now - last);
            last = now;
        });
        beat.start();
        for (const QChar c : QStringLiteral("needle")) {
            QElapsedTimer key;
            key.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
            // The key's own work and the paint it asks for.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            keyMost = std::max(keyMost, key.nsecsElapsed());
            last = clock.nsecsElapsed();
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < 120)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        while (find->isCounting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("%-22s %12.1f %12.1f\n", name, keyMost / 1e6, stall / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
