#pragma once

#include <QString>

namespace brontel {
struct HistoryEntry;
}

// The colours the window gives the facts core hands it: a status, an
// answer that did not come whole, a method, a history entry.
namespace brontel::colours {

// The status line's colours: a success, a warning (amber), an error.
constexpr QLatin1String kSuccess("#10B981");
constexpr QLatin1String kWarning("#F59E0B");
constexpr QLatin1String kError("#EF4444");

// Colour of a status code: 2xx green, 400 and above red, anything else
// (0, 1xx, 3xx) amber.
QString forStatus(int status);
// The colour of an answer that did not come whole (stopped at the size
// limit, cancelled, short, timed out, failed): never the colour of a
// success, red for an error status, amber otherwise.
QString forUnfinished(int status);
// Style sheet of the status line in `color`, and for a status code.
QString statusStyleSheet(const QString& color);
QString statusStyleSheet(int status);
// Colour of a method in the method selector: GET, HEAD and OPTIONS green,
// POST blue, PUT and PATCH amber, anything else red.
QString forMethod(const QString& method);
// "#F59E0B" when pinned, else the status colour (never green for a body
// stopped at the size limit, nor for an exchange that ended without a
// whole answer).
QString forHistoryEntry(const HistoryEntry& entry);

} // namespace brontel::colours
