#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

namespace testsupport {

// Runs the event loop until `done()` holds or `timeoutMs` has passed, and
// returns whether `done()` was seen to hold. QTest::qWaitFor sleeps 10 ms
// between turns of the loop, which throttles a server living in the test's
// own thread (a 10 MB upload reaches it 64 KB a turn); here every event is
// handled as it comes and `done()` is looked at every millisecond.
//
// Once seen, it counts as reached: the loop may still handle events queued
// before it stops, and one of them may change the state again. A caller's
// next checks see the state as it is then, so a wait does not report a
// time-out for a state it did reach.
template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    bool reached = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!reached && done()) {
            reached = true;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    deadline.start(timeoutMs);
    loop.exec();
    return reached || done();
}

// Runs the calling thread's events until the worker pool has no job running
// or waiting, or `timeoutMs` has passed; true when none is left.
inline bool waitForWorkers(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (QThreadPool::globalInstance()->waitForDone(2)) {
            QCoreApplication::processEvents(); // what the last jobs posted back
            return true;
        }
    }
    return false;
}

} // namespace testsupport

// Waits, as testsupport::waitUntil does, until `expr` holds; fails the test
// with the expression when it does not within `timeoutMs`.
#define BRONTEL_WAIT_UNTIL(expr, timeoutMs)                                                                  \
    QVERIFY2(testsupport::waitUntil([&] { return bool(expr); }, timeoutMs), "timed out waiting for " #expr)
