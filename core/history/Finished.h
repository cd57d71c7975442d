#pragma once

#include "core/history/History.h"
#include "core/net/Response.h"

namespace brontel::history {

// The history entry of a request that ended: the editors as they were when
// it was sent, with what came back (the last hop's status, the time, the
// body's size, whether it came whole, the exchange for an archive, and the
// first kKeptBodyBytes of the body) and the time it ended.
//     sent GET /a, answered 200 with 2 MB   ->  GET /a, 200, 2 MB, body's first 1 MB
HistoryEntry finished(HistoryEntry sent, const net::Response& response);

} // namespace brontel::history
