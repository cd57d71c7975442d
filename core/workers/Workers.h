#pragma once

#include <functional>

namespace brontel::workers {

// Every piece of background work runs on the application's one thread pool:
// as many threads as the machine has cores, whatever number of jobs is
// asked for (the rest wait their turn). Jobs stop themselves when they are
// no longer wanted (see PostBack::cancelled), so an outdated job ends at its
// next check. The application object waits for the pool when it is
// destroyed: no job outlives it.

// Queues `job` on the pool.
void start(std::function<void()> job);

} // namespace brontel::workers
