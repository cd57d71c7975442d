// Reaching the far end of a long body while the view still lays it out:
// for a text and a JSON body, the time from the body being shown until a
// term that occurs only near its end is found and on screen, and until End
// shows the last line, with the longest event-loop stall meanwhile (5 ms
// heartbeat). The floor: Qt laying out the same text in a plain QTextEdit
// in one go, the least any way of reaching the end can take.
//
//     bench_response --reach
#include "ResponseReach.h"

#include "LocalServer.h"
#include "Workbench.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

const QByteArray kMarker = "the-far-marker";

QByteArray textBody(qint64 bytes)
{
    QByteArray body;
    for (qint64 i = 0; body.size() < bytes; ++i)
        body += "2026-12-15 10:00:" + QByteArray::number(i % 60) + " INFO request " + QByteArray::number(i) +
                " served in " + QByteArray::number(i % 97) + " ms\n";
    return body + kMarker + "\n";
}

QByteArray jsonBody(qint64 bytes)
{
    QByteArray body = "{\"items\":[";
    for (qint64 i = 0; body.size() < bytes; ++i)
        body += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i) + ",\"name\":\"item " +
                QByteArray::number(i) + "\",\"tags\":[\"a\",\"b\"]}";
    return body + "],\"zz\":\"" + kMarker + "\"}";
}

struct Reach
{
    double ms = -1;
    double stallMs = 0;
};

// Sends to `url` in a fresh window, waits until the body is in the view, then
// does `act` and times until `reached` holds.
Reach measure(const QString& url, const std::function<void(testsupport::Workbench&)>& act,
              const std::function<bool(brontel::ResponseTextEdit*)>& reached, QString* text = nullptr)
{
    testsupport::Workbench wb;
    wb.widget.resize(1160, 800);
    wb.widget.show();
    QTest::qWait(300);
    auto* bodyView = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
    auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
    bool shown = false;
    QObject::connect(bodyView, &brontel::ResponseBodyView::shown, [&shown] { shown = true; });
    wb.url->setText(url);
    wb.send->click();
    QElapsedTimer clock;
    clock.start();
    while (!shown && clock.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    Reach reach;
    qint64 lastBeat = 0, gap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        gap = std::max(gap, clock.nsecsElapsed() - lastBeat);
        lastBeat = clock.nsecsElapsed();
    });
    clock.restart();
    heartbeat.start();
    act(wb);
    gap = std::max(gap, clock.nsecsElapsed() - lastBeat);
    lastBeat = clock.nsecsElapsed();
    while (!reached(view) && clock.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    reach.ms = clock.nsecsElapsed() / 1e6;
    reach.stallMs = std::max(0.0, (gap - 5e6) / 1e6);
    if (text)
        *text = view->toPlainText(); // after the clock: reading it takes a while
    return reach;
}

// Qt laying the whole text out in one go in a plain view of the same size.
double floorMs(const QString& text)
{
    QWidget window;
    window.resize(900, 400);
    QTextEdit edit(&window);
    edit.resize(900, 400);
    edit.setReadOnly(true);
    edit.setLineWrapMode(QTextEdit::WidgetWidth);
    window.show();
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    edit.setPlainText(text);
    edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
    return clock.nsecsElapsed() / 1e6;
}

void runCase(const char* name, const QByteArray& body, const QByteArray& type)
{
    testsupport::LocalServer server;
    testsupport::LocalServer::Response response;
    response.headers = {{"Content-Type", type}};
    response.body = body;
    server.route("/body", response);
    const QString url = server.url(QStringLiteral("/body"));
    QString shownText;
    const Reach find = measure(
        url,
        [](testsupport::Workbench& wb) {
            QTest::keyClick(wb.responseBody->viewport(), Qt::Key_F, Qt::ControlModifier);
            // The term pasted: one change of the field, as a user's paste makes.
            wb.find<QLineEdit>("findField")->insert(QString::fromLatin1(kMarker));
        },
        [](brontel::ResponseTextEdit* view) {
            const QTextCursor cursor = view->textCursor();
            return cursor.hasSelection() &&
                   view->shownText(cursor.selectionStart(), cursor.selectionEnd()) == QString::fromLatin1(kMarker) &&
                   view->viewport()->rect().contains(view->cursorRect());
        },
        &shownText);
    const Reach end = measure(
        url, [](testsupport::Workbench& wb) { QTest::keyClick(wb.responseBody->viewport(), Qt::Key_End); },
        [](brontel::ResponseTextEdit* view) {
            const QTextCursor last = view->cursorForPosition(QPoint(0, view->viewport()->height() - 5));
            return view->isLaidOut() && last.block() == view->document()->lastBlock();
        });
    std::printf("%-10s %6.1f %9.0f %7.1f %8.0f %7.1f %9.0f\n", name, body.size() / 1048576.0, find.ms,
                find.stallMs, end.ms, end.stallMs, floorMs(shownText));
    std::fflush(stdout);
}

} // namespace

int runReach()
{
    std::printf("%-10s %6s %9s %7s %8s %7s %9s\n", "case", "MB", "find ms", "stall", "end ms", "stall",
                "floor ms");
    runCase("text-15m", textBody(15 * 1024 * 1024), "text/plain");
    runCase("text-8m", textBody(8 * 1024 * 1024), "text/plain");
    runCase("json-4m", jsonBody(4 * 1024 * 1024), "application/json");
    std::printf("from the body shown in the view: find = Ctrl+F, the term pasted, until the match near the end\n"
                "is selected and on screen; end = End pressed until the last line is on screen; stall = the\n"
                "longest event-loop gap beyond the 5 ms heartbeat meanwhile; floor = Qt laying the same text\n"
                "out in one go in a plain QTextEdit (the window frozen throughout)\n");
    return 0;
}
