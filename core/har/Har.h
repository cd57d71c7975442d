#pragma once

#include "core/har/Credentials.h"
#include "core/history/History.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brontel::har {

// An HTTP Archive (HAR 1.2) of history entries, oldest first, each hop of
// an exchange one archive entry: the heads as they went and came, the
// bodies (as text in their charset, else base64), sizes and the recorder's
// timings. The first hop's entry also carries the entry as the editors held
// it ("_brontel"), so that an archive read back gives the same history.
// Credentials are left out unless `credentials` says to include them.
QByteArray write(const QList<HistoryEntry>& entries, Credentials credentials = Credentials::LeftOut);

enum class Problem {
    None,
    NotJson, // the bytes are no JSON document
    NotHar,  // a field the format requires is missing or of another type
};

// Reads an archive (ours, or a browser's) into history entries, oldest
// first. On a problem `entries` is untouched and `field` names where it is
// ("log.entries[2].request.url"), or the JSON error's offset. Each entry
// read is marked `imported`.
struct ReadNotes
{
    // Header lines whose values were left out of the archive: they do not
    // come into the editors.
    QStringList leftOut;
    // Entries whose editors said what their request did not (har::reconcile),
    // and what differed, once each.
    int contradicted = 0;
    QStringList differed;
    // Entries the history holds already, and did not take again (the
    // window's count).
    int held = 0;
};
Problem read(const QByteArray& bytes, QList<HistoryEntry>& entries, QString* field = nullptr,
             ReadNotes* notes = nullptr);

} // namespace brontel::har
