#pragma once

#include "core/exchange/Exchange.h"
#include "core/history/History.h"

#include <QStringList>

namespace brontel::har {

// What an archive's editors ("_brontel") may say of an entry and what they
// may not. They restore the name, the pin, the header lines and the
// parameter rows, but never contradict the entry's own request: where the
// method, the URL (one without placeholders), the body (one without) or
// the files differ from what the request shows, the request's are taken.
// Returns the names of what differed ("method", "URL", "body", "files");
// `entry` holds the editors as read, `first` the request's hop. (A proxy
// the editors set shows in no request: the window names it when the entry
// is loaded.)
//     editors "GET /harmless", request "POST /upload" with a form  ->  {"method", "URL"}
QStringList reconcile(HistoryEntry& entry, const exchange::Hop& first);

} // namespace brontel::har
