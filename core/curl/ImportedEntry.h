#pragma once

#include "core/curl/CurlImport.h"
#include "core/history/History.h"

#include <QStringList>

namespace brontel::curl {

// What the editors hold for a pasted command, its files read where curl
// would look for them (relative to the working folder): the body's file
// taken as the body (--data-binary), or read now with its line ends dropped
// (-d, as curl reads it); a form's files named by their whole paths. A body
// file that was read is taken off `request.leftOut`; a form's file that
// cannot be read stays in its row as written, and is listed in `unreadable`.
// The URL carries its own query: the parameter rows stay empty.
//     -d @body.txt (holding "a\nb")    ->  body "ab"
//     --data-binary @body.txt          ->  bodyFile "/work/body.txt"
//     -F f=@gone.png                   ->  form f=gone.png, unreadable {"gone.png"}
HistoryEntry toEntry(Imported& request, QStringList* unreadable);

} // namespace brontel::curl
