#pragma once

#include "core/sse/EventStream.h"

#include <QAbstractTableModel>

namespace brontel {

// The events of a server-sent event stream, a row each, in the order they
// came: when (seconds since the send), the event's type, id and data (a
// JSON data compact; its indented form on demand); comments and retry
// times dimmed. Rows are only ever added at the end, so a long stream
// stays cheap to show.
class EventsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void append(const QList<sse::Item>& items, qint64 atMs);
    void clear();
    // The indented form of a row's JSON data; empty when it is not JSON.
    QString indented(int row) const;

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
    QList<Row> m_rows;
};

} // namespace brontel
