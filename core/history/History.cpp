/*
 * Keeps the history list in order, with pinned entries before unpinned ones and the newest first,
 * and words its entries for display. Adding and toggling a pin restore that order; renaming does
 * not. Positions therefore shift, and a serial given on adding finds an entry again.
 */
#include "core/history/History.h"

#include "core/response/ResponseFormat.h"

#include <algorithm>

namespace brontel::history {

namespace {
void reorder(QList<HistoryEntry>& list)
{
    // The partition must be stable: it moves pinned entries forward without disturbing the order
    // inside either group.
    std::stable_partition(list.begin(), list.end(), [](const HistoryEntry& e) { return e.pinned; });
}

quint64 nextSerial()
{
    // Counts from 1 for as long as the program runs, so 0 marks an entry that was never added.
    static quint64 serial = 0;
    return ++serial;
}
} // namespace

quint64 add(QList<HistoryEntry>& list, HistoryEntry entry)
{
    entry.serial = nextSerial();
    const quint64 serial = entry.serial;
    list.prepend(std::move(entry));
    reorder(list);
    qsizetype unpinned =
        std::count_if(list.cbegin(), list.cend(), [](const HistoryEntry& e) { return !e.pinned; });
    // Pinned entries stand in front after reorder(), so the walk from the end meets the unpinned
    // ones furthest back first. With 100 unpinned and a new one, the last goes. Counting down
    // keeps the indexes still to visit valid after a removal.
    for (qsizetype i = list.size() - 1; i >= 0 && unpinned > kMaxUnpinned; --i) {
        if (!list.at(i).pinned) {
            list.removeAt(i);
            --unpinned;
        }
    }
    return serial;
}

void togglePin(QList<HistoryEntry>& list, int idx)
{
    // `idx` must be a valid position. reorder() moves the elements, so neither this reference nor
    // `idx` stands for the entry afterwards.
    HistoryEntry& entry = list[idx];
    entry.pinned = !entry.pinned;
    if (!entry.pinned)
        entry.name.clear();
    reorder(list);
}

bool rename(QList<HistoryEntry>& list, int idx, const QString& answer)
{
    const QString name = answer.trimmed();
    if (name.isEmpty())
        return false;
    list[idx].name = name;
    list[idx].pinned = true;
    return true;
}

void clearUnpinned(QList<HistoryEntry>& list)
{
    list.removeIf([](const HistoryEntry& e) { return !e.pinned; });
}

bool sameExchange(const HistoryEntry& a, const HistoryEntry& b)
{
    // Times are compared as moments in milliseconds. An entry without a valid time matches
    // nothing, not even another one without a time.
    return a.method == b.method && a.url == b.url && a.params == b.params && a.statusCode == b.statusCode &&
           a.elapsedMs == b.elapsedMs && a.timestamp.isValid() &&
           a.timestamp.toMSecsSinceEpoch() == b.timestamp.toMSecsSinceEpoch();
}

int indexOf(const QList<HistoryEntry>& list, quint64 serial)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).serial == serial)
            return i;
    }
    return -1;
}

QString itemText(const HistoryEntry& entry)
{
    if (!entry.name.isEmpty())
        return QStringLiteral("❍ [%1] %2").arg(entry.statusCode).arg(entry.name);
    return QStringLiteral("[%1] %2 %3").arg(entry.statusCode).arg(entry.method).arg(entry.url);
}

QString itemToolTip(const HistoryEntry& entry)
{
    const QString line = QStringLiteral("[%1] %2 %3").arg(entry.statusCode).arg(entry.method).arg(entry.url);
    return entry.name.isEmpty() ? line : entry.name + QLatin1Char('\n') + line;
}

QString proposedName(const HistoryEntry& entry)
{
    return entry.name.isEmpty() ? entry.url : entry.name;
}

} // namespace brontel::history
