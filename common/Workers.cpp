/*
 * Runs jobs on Qt's global thread pool and counts the unfinished ones, so that a caller can wait
 * for them while its own events are still handled.
 */
#include "common/Workers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <atomic>

namespace brontel::workers {

namespace {
std::atomic<int> g_pending{0};
} // namespace

void start(std::function<void()> job)
{
    // Counted before it is queued, so a job still waiting for a thread keeps waitForIdle waiting.
    ++g_pending;
    QThreadPool::globalInstance()->start([job = std::move(job)] {
        job();
        --g_pending;
    });
}

bool waitForIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (g_pending.load() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThreadPool::globalInstance()->waitForDone(2);
    }
    return g_pending.load() == 0;
}

} // namespace brontel::workers
