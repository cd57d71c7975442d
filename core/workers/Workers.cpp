/*
 * Hands jobs to Qt's global thread pool without waiting for them.
 */
#include "core/workers/Workers.h"

#include <QThreadPool>

namespace brontel::workers {

void start(std::function<void()> job)
{
    QThreadPool::globalInstance()->start(std::move(job));
}

} // namespace brontel::workers
