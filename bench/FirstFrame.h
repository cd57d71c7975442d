#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <utility>

// Prints "frame" on standard output once the first top-level window has
// painted its first frame: the window's first update request is handled
// (every widget painted and the frame handed to the platform), then the line
// is written and `then` runs. bench_startup times process start to that
// line.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(std::function<void()> then, QObject* parent = nullptr)
        : QObject(parent), m_then(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::UpdateRequest || !widget || !widget->isWindow())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        std::printf("frame\n");
        std::fflush(stdout);
        m_then();
        return true;
    }

private:
    std::function<void()> m_then;
};

// The process's resident memory in kB (-1 when unknown).
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Shows `window` as the floors do (the program's window size), closes it
// once its first frame is painted and BRONTEL_PROBE_IDLE_MS have passed,
// printing the resident memory then, and runs the event loop.
inline int showUntilFirstFrame(QWidget& window)
{
    const auto closeWindow = [&window] {
        std::printf("rss_kb %ld\n", residentKb());
        std::fflush(stdout);
        window.close();
    };
    FirstFrame firstFrame([&closeWindow] {
        QTimer::singleShot(qEnvironmentVariableIntValue("BRONTEL_PROBE_IDLE_MS"), closeWindow);
    });
    window.resize(1160, 800);
    window.show();
    return QCoreApplication::exec();
}
