/*
 * Moves between a live response and the history entry that records it: one function copies the
 * outcome and a capped body into the entry, the other rebuilds a response from what was kept.
 */
#include "core/history/Finished.h"

namespace brontel::history {

HistoryEntry finished(HistoryEntry sent, const net::Response& response)
{
    HistoryEntry entry = std::move(sent);
    entry.statusCode = response.status();
    entry.elapsedMs = response.elapsedMs();
    entry.sizeBytes = response.size;
    entry.bodyStoppedAtLimit = response.outcome() == exchange::Outcome::Stopped;
    entry.incomplete = !response.isWhole();
    entry.timestamp = QDateTime::currentDateTime();
    entry.exchange = response.exchange;
    entry.responseBody.clear();
    // The body comes in pieces and the last one taken is cut to the room left: after 700 KB, a
    // second piece of 700 KB adds 324 KB.
    for (const QByteArray& piece : response.body) {
        if (entry.responseBody.size() >= kKeptBodyBytes)
            break;
        entry.responseBody += piece.left(kKeptBodyBytes - entry.responseBody.size());
    }
    return entry;
}

std::optional<net::Response> keptResponse(const HistoryEntry& entry)
{
    if (!entry.exchange.recorded || entry.exchange.hops.isEmpty())
        return std::nullopt;
    net::Response response;
    response.exchange = entry.exchange;
    if (!entry.responseBody.isEmpty())
        response.body = {entry.responseBody};
    // Counts the kept bytes, so `size` agrees with `body` even when the answer was cut.
    response.size = entry.responseBody.size();
    response.head = entry.method == QLatin1String("HEAD");
    return response;
}

} // namespace brontel::history
