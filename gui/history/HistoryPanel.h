#pragma once

#include "core/history/History.h"

#include <QList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace brontel {

// The history on the left: "请求历史" with its clear button, the list of
// finished requests (newest first, pinned ones on top), and the hint under
// it. A click replays an entry; the right button's menu renames and pins;
// "清空" drops every unpinned entry. The entries live in memory only.
class HistoryPanel : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryPanel(QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // A list of requests as the left column shows them (the history's, an
    // open file's): its width, one line an entry elided in the middle.
    static QListWidget* makeList(QWidget* parent, const QString& name);
    // Returns the serial the entry got.
    quint64 add(const HistoryEntry& entry);
    // The entry with `serial` ended otherwise than recorded (a held redirect
    // was followed): its status, time, size and cut take `outcome`'s.
    void settle(quint64 serial, const HistoryEntry& outcome);
    // Asks for a new name for the entry at `row`, and pins it; flips its pin.
    void renameAt(int row);
    void togglePinAt(int row);
    // Drops every unpinned entry.
    void clear();
    // Adds entries read from an archive, oldest first.
    // Adds the entries the history does not hold yet (an archive of it
    // imported again adds nothing twice); how many it added.
    qsizetype addAll(const QList<HistoryEntry>& entries);
    const QList<HistoryEntry>& entries() const { return m_entries; }

signals:
    // An entry was clicked: its request goes back into the editors.
    void replayRequested(const brontel::HistoryEntry& entry);
    // "打开…": a .http file or an archive to open.
    void openRequested();
    // The menu's HAR entries: these entries to export (one, or all); an
    // archive to import.
    void exportRequested(const QList<brontel::HistoryEntry>& entries);
    void importRequested();

private:
    void refresh();
    void clicked(QListWidgetItem* item);
    void openMenu(QPoint pos);
    void rename(quint64 serial);
    void togglePin(quint64 serial);

    QListWidget* m_list;
    QList<HistoryEntry> m_entries;
};

} // namespace brontel
