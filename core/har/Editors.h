#pragma once

#include "core/history/History.h"

#include <QJsonObject>

namespace brontel::har {

// The editors' request as an archive keeps it beside the first hop of its
// exchange ("_brontel"): method, URL and query rows as typed, name, pin,
// header lines, body or body file, form, options (a proxy's password left
// out), the figures and the number of hops.
QJsonObject editorsJson(const HistoryEntry& e, int hops);
// The editors read back into `e`; what the object lacks stays as it is.
void takeEditors(const QJsonObject& o, HistoryEntry& e);

} // namespace brontel::har
