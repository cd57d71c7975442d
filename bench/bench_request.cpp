// Large request bodies in the real window, as a user handles them: the text
// on the clipboard and Ctrl+V in the body editor, keys typed at its end,
// Ctrl+Enter to an echo server on loopback. For 1, 5 and 16 MB (or the
// sizes given) in three shapes, prints:
// - paste ms: from Ctrl+V until the whole text is in the editor;
// - floor ms: one setPlainText of the same text into a bare QPlainTextEdit
//   with wrapping off, until the event loop is free again;
// - stall ms: the longest the event loop was held while pasting, and while
//   20 keys were typed at the end over the next 5 s (a timer every 2 ms
//   measures it);
// - send ms: from Ctrl+Enter until the status row shows the echo's answer.
//
// With --file MB: a file of that size sent as the body (POST to the echo):
// the time, and the resident memory at idle and at its peak while it goes;
// with --form MB the same file as a part of a multipart form.
//
//     bench_request [MB ...]
//     bench_request --file 1024
//     bench_request --form 1024
#include "JsonRecords.h"
#include "Workbench.h"
#include "gui/request/FormEditor.h"
#include "gui/request/RequestEditors.h"
#include "gui/request/RequestPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// The longest time between two turns of the event loop while it runs.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed());
            m_clock.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

template <class Done> void spinUntil(Done done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double floorMs(const QString& text)
{
    QPlainTextEdit bare;
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    bare.resize(800, 400);
    bare.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    bare.setPlainText(text);
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

struct Row
{
    double paste = 0;
    double pasteStall = 0;
    double typeStall = 0;
    double send = 0;
    bool whole = false;
};

// The window shown, a POST to the echo server in its editors.
void postToEcho(testsupport::Workbench& wb, quint16 port)
{
    wb.widget.resize(1200, 800);
    wb.widget.show();
    QApplication::processEvents();
    wb.method->setCurrentText(QStringLiteral("POST"));
    wb.url->setText(QStringLiteral("http://127.0.0.1:%1/echo").arg(port));
}

Row run(const QString& text, quint16 port)
{
    Row row;
    testsupport::Workbench wb;
    postToEcho(wb, port);
    wb.requestTabs->setCurrentIndex(2); // Body
    wb.body->setFocus();
    QApplication::clipboard()->setText(text);
    QApplication::processEvents();
    auto* body = static_cast<brontel::BodyEdit*>(wb.body);

    StallMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(wb.body, Qt::Key_V, Qt::ControlModifier);
    spinUntil([&] { return !body->isAdding(); });
    row.paste = clock.nsecsElapsed() / 1e6;
    QApplication::processEvents();
    row.pasteStall = meter.stop();
    row.whole = body->text() == text;

    // Keys at the end, a quarter of a second apart, and the window between.
    QTest::keyClick(wb.body, Qt::Key_End, Qt::ControlModifier);
    meter.start();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(wb.body, Qt::Key_X);
        clock.restart();
        spinUntil([&] { return clock.elapsed() >= 250; });
    }
    row.typeStall = meter.stop();

    const QString before = wb.status->text();
    clock.restart();
    QTest::keyClick(wb.body, Qt::Key_Return, Qt::ControlModifier);
    spinUntil([&] { return wb.status->text().startsWith(QLatin1String("200")) || clock.elapsed() > 120000; });
    row.send = clock.nsecsElapsed() / 1e6;
    return row;
}

// The process's resident memory, in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

int sendFile(double megabytes, quint16 port, bool form)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("upload.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes * 1024 * 1024)))
        return 1;
    file.close();
    testsupport::Workbench wb;
    postToEcho(wb, port);
    auto* panel = wb.widget.findChild<brontel::RequestPanel*>();
    if (form) {
        panel->setSendsForm(true);
        panel->formEditor()->setParts({{QStringLiteral("note"), QStringLiteral("a large file"), false, QString()},
                                       {QStringLiteral("upload"), path, true, QString()}});
    } else {
        panel->setBodyFile(path);
    }
    QApplication::processEvents();
    const double idle = residentMb();
    double peak = idle;
    QTimer sample;
    sample.setInterval(10);
    QObject::connect(&sample, &QTimer::timeout, [&] { peak = std::max(peak, residentMb()); });
    sample.start();
    StallMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    wb.send->click();
    spinUntil([&] { return wb.status->text().startsWith(QLatin1String("200")) || clock.elapsed() > 600000; });
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%-22s %8s %10s %10s %10s %10s\n", "file", "MB", "send ms", "idle MB", "peak MB", "stall ms");
    std::printf("%-22s %8.0f %10.1f %10.1f %10.1f %10.1f  %s\n", form ? "a form's part" : "the body as it is",
                megabytes, ms, idle, peak,
                meter.stop(), qPrintable(wb.status->text()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<double> sizes;
    const bool form = argc > 2 && qstrcmp(argv[1], "--form") == 0;
    const bool file = form || (argc > 2 && qstrcmp(argv[1], "--file") == 0);
    for (int i = file ? 2 : 1; i < argc; ++i)
        sizes.append(std::atof(argv[i]));
    if (sizes.isEmpty())
        sizes = {1, 5, 16};

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BRONTEL_BENCH_DIR "/stream_server.py")});
    if (!server.waitForReadyRead(10000))
        return 1;
    const quint16 port = quint16(server.readLine().trimmed().toUInt());
    if (file) {
        const int result = sendFile(sizes.value(0, 1024), port, form);
        server.kill();
        server.waitForFinished();
        return result;
    }

    std::printf("%-22s %6s %10s %10s %10s %10s %10s\n", "pasted", "MB", "paste ms", "floor ms", "stall ms",
                "typing ms", "send ms");
    for (const double megabytes : sizes) {
        const QByteArray records = testsupport::records(qsizetype(megabytes * 1024 * 1024));
        const QString oneLine = QString::fromUtf8(records);
        QString lines = oneLine;
        lines.replace(QStringLiteral("},{"), QStringLiteral("},\n{"));
        QString pretty = oneLine;
        pretty.replace(QStringLiteral("},{"), QStringLiteral("},\n    {\n        "))
            .replace(QStringLiteral(",\""), QStringLiteral(",\n        \""));
        // Each shape the same number of characters.
        const qsizetype chars = oneLine.size();
        for (const auto& [name, text] : {std::pair{"one line", oneLine}, std::pair{"a record a line", lines.left(chars)},
                                         std::pair{"indented JSON", pretty.left(chars)}}) {
            const Row row = run(text, port);
            const double floor = floorMs(text);
            std::printf("%-22s %6.0f %10.1f %10.1f %10.1f %10.1f %10.1f%s\n", name, megabytes, row.paste, floor,
                        row.pasteStall, row.typeStall, row.send, row.whole ? "" : "  (the editor's text differs)");
            std::fflush(stdout);
        }
    }
    server.kill();
    server.waitForFinished();
    return 0;
}
