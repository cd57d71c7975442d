#pragma once

#include "core/sse/EventStream.h"

#include <QAbstractTableModel>

namespace brontel {

// The events of a server-sent event stream, a row each, in the order they
// came: when (seconds since the send), the event's type, id and data (a
// JSON data compact; its indented form on demand); comments and retry
// times dimmed. Rows are only ever added at the end, so a long stream
// stays cheap to show. What is listed is bounded: at most kMostRows rows
// and kMostBytes of data (a server can send millions of tiny events); the
// events past that are counted, not kept. A long data shows its start and
// its size in the list.
class EventsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kMostRows = 100000;
    static constexpr qsizetype kMostBytes = 64 * 1024 * 1024;
    // Data longer than this shows its start and size in the list, and is
    // not read as JSON.
    static constexpr qsizetype kLongestShown = 1000;
    static constexpr qsizetype kLongestJson = 1024 * 1024;

    using QAbstractTableModel::QAbstractTableModel;

    void append(const QList<sse::Item>& items, qint64 atMs);
    void clear();
    // The indented form of a row's JSON data; empty when it is not JSON.
    QString indented(int row) const;
    // A row's data as it came (as much as the reader kept), and its size.
    QString wholeData(int row) const;
    qint64 dataBytes(int row) const;
    // The events that came past the bounds, not listed.
    qint64 unlisted() const { return m_unlisted; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The header and the comments' type, in the language shown now.
    void reword();

private:
    struct Row
    {
        QString at;
        sse::Item item;
        QString shown; // the data as the row shows it
        bool json = false;
    };
    static Row rowOf(const sse::Item& item, const QString& at);
    QList<Row> m_rows;
    qsizetype m_bytes = 0;
    qint64 m_unlisted = 0;
};

} // namespace brontel
