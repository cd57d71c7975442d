#pragma once

#include "core/history/History.h"
#include "core/net/Response.h"

#include <optional>

namespace brontel::history {

// The history entry of a request that ended: the editors as they were when
// it was sent, with what came back (the last hop's status, the time, the
// body's size, whether it came whole, the exchange for an archive, and the
// first kKeptBodyBytes of the body) and the time it ended.
//     sent GET /a, answered 200 with 2 MB   ->  GET /a, 200, 2 MB, body's first 1 MB
HistoryEntry finished(HistoryEntry sent, const net::Response& response);

// What an entry kept of its answer, as a response to show again: the
// exchange, and the body's first kKeptBodyBytes (`size` what is kept; the
// entry's sizeBytes says what came). Nothing when the entry recorded no
// exchange (read from a .http file, or nothing went out).
std::optional<net::Response> keptResponse(const HistoryEntry& entry);

} // namespace brontel::history
