#pragma once

#include "core/exchange/Exchange.h"
#include "core/multipart/Multipart.h"
#include "core/options/RequestOptions.h"
#include "core/query/QueryText.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brontel {

// One finished request, as the editors stood when it was sent.
struct HistoryEntry
{
    QString method;
    QString url;            // as typed: untrimmed, variables and query text not applied
    QString name;           // set by renaming; empty otherwise
    QByteArray body;        // UTF-8
    QString bodyFile;       // the body was this file's bytes (the path)
    bool sendsForm = false; // the body was this form (multipart/form-data)
    QList<multipart::Part> form;
    RequestOptions options; // as they were set for the request
    QString headers;
    QString params;               // the query text
    QList<query::Pair> paramRows; // the parameter rows as typed, which the query text encodes
    int statusCode = 0;
    qint64 elapsedMs = 0;
    qint64 sizeBytes = 0;
    QDateTime timestamp;
    bool pinned = false;
    // Read from an archive: the files it names are the archive's choice.
    bool imported = false;
    // A request of a .http file is recorded as it was sent, its placeholders
    // filled; the texts as the file wrote them are kept here, for a replay
    // while that file is open.
    struct Typed
    {
        QString file; // the .http file's path
        QString url;
        QString headers;
        QString params;
        QList<query::Pair> paramRows;
        QByteArray body;
        QList<multipart::Part> form;
    };
    std::optional<Typed> typed;
    // The body was stopped at the size limit: not a complete answer.
    bool bodyStoppedAtLimit = false;
    // No whole answer came otherwise: cancelled, cut short, failed.
    bool incomplete = false;
    // What went and came, for an archive of the history: the exchange as
    // the recorder saw it, and the first kKeptBodyBytes of the answer's body.
    exchange::Exchange exchange;
    QByteArray responseBody;
    // Identifies the entry while positions shift (a reply recorded while a
    // menu or dialog about this entry is open). Assigned by history::add.
    quint64 serial = 0;
};

namespace history {

constexpr int kMaxUnpinned = 100;
// How much of each answer's body an entry keeps (for an archive of the
// history), so that a hundred large answers do not stay in memory whole.
constexpr qsizetype kKeptBodyBytes = 1024 * 1024;

// Puts the entry first, then the pinned entries before the unpinned ones
// (each group keeping its order), then drops unpinned entries from the end
// until at most kMaxUnpinned remain. Returns the serial given to the entry.
//     [P1, u1, u2] + n   ->   [P1, n, u1, u2]
quint64 add(QList<HistoryEntry>& list, HistoryEntry entry);

// Flips the pin of entry idx; unpinning clears the name. A newly pinned entry
// becomes the last pinned one, a newly unpinned one the first unpinned one.
//     [P1, u1, u2], toggle 2   ->   [P1, u2, u1]
void togglePin(QList<HistoryEntry>& list, int idx);

// Names and pins entry idx in place (no reordering) when `answer` is not blank.
// Returns whether anything changed.
bool rename(QList<HistoryEntry>& list, int idx, const QString& answer);

// Drops every unpinned entry; pinned ones keep their order.
void clearUnpinned(QList<HistoryEntry>& list);

// Whether two entries record the same exchange: the same request (method,
// URL, query) that ended at the same moment with the same status and time,
// as an entry exported and imported again does.
bool sameExchange(const HistoryEntry& a, const HistoryEntry& b);

// Position of the entry with that serial, or -1 when it is gone.
int indexOf(const QList<HistoryEntry>& list, quint64 serial);

// "[200] GET https://host/get", or "❍ [200] name" for a named entry.
QString itemText(const HistoryEntry& entry);
// The whole of an entry, for its tooltip: the list cuts long lines.
//     "[200] GET https://host/get", or "name\n[200] GET https://host/get"
QString itemToolTip(const HistoryEntry& entry);
// What the rename dialog proposes: the name, or the URL for an unnamed entry.
QString proposedName(const HistoryEntry& entry);

} // namespace history
} // namespace brontel
