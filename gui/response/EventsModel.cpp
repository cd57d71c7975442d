/*
 * Keeps the items of an event stream as table rows and answers the view's questions about them.
 * append takes as many items of a batch as the bounds allow and has rowOf prepare the text each
 * row shows once, so that painting does not parse JSON. The raw item stays beside that text, and
 * wholeData and indented work from it. m_bytes and m_unlisted run along with the rows and go back
 * to zero with them in clear.
 */
#include "gui/response/EventsModel.h"

#include "core/i18n/LanguageManager.h"
#include "core/response/ResponseFormat.h"

#include <QColor>
#include <QJsonDocument>

namespace brontel {

namespace {

constexpr char kDimmed[] = "#64748B";

} // namespace

void EventsModel::append(const QList<sse::Item>& items, qint64 atMs)
{
    if (items.isEmpty())
        return;
    // Milliseconds become seconds with three decimals: 1234 gives "1.234 s". The whole batch
    // shares this time.
    const QString at = QString::number(double(atMs) / 1000.0, 'f', 3) + QStringLiteral(" s");
    // What fits within the bounds is listed; the rest is counted.
    qsizetype fits = 0;
    // A QString holds two bytes a character, so data of 1,000 characters counts as 2,000. The loop
    // stops at the first item that does not fit, and the later ones of the batch are counted as
    // unlisted even if they are smaller.
    qsizetype bytes = m_bytes;
    while (fits < items.size() && m_rows.size() + fits < kMostRows &&
           bytes + items.at(fits).data.size() * 2 <= kMostBytes)
        bytes += items.at(fits++).data.size() * 2;
    m_unlisted += items.size() - fits;
    if (fits == 0)
        return;
    // The last row is inclusive: two items added to three rows announce 3 to 4. With nothing to
    // add the range would run backwards, hence the return above.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + fits - 1));
    for (qsizetype i = 0; i < fits; ++i)
        m_rows.append(rowOf(items.at(i), at));
    m_bytes = bytes;
    endInsertRows();
}

EventsModel::Row EventsModel::rowOf(const sse::Item& item, const QString& at)
{
    Row row{at, item, item.data, false};
    // Length is judged on the data as it came: 1,200 characters that compact to 900 still get the
    // ellipsis and the size.
    const bool longData = item.data.size() > kLongestShown || item.isCut();
    // The size test comes before parsing, so a huge event does not hold up the append.
    if (item.kind == sse::Item::Event && item.data.size() <= kLongestJson) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(item.data.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && !json.isNull()) {
            row.shown = QString::fromUtf8(json.toJson(QJsonDocument::Compact));
            row.json = true;
        }
    }
    if (longData)
        row.shown =
            row.shown.left(kLongestShown) + QStringLiteral("… (%1)").arg(response::sizeText(item.dataBytes));
    return row;
}

void EventsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_bytes = 0;
    m_unlisted = 0;
    endResetModel();
}

QString EventsModel::wholeData(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).item.data : QString();
}

qint64 EventsModel::dataBytes(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).item.dataBytes : 0;
}

// Parses the raw data again, since the row's compact text may have been cut. The json flag tells
// that this parse succeeded before.
QString EventsModel::indented(int row) const
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).json)
        return QString();
    return QString::fromUtf8(
               QJsonDocument::fromJson(m_rows.at(row).item.data.toUtf8()).toJson(QJsonDocument::Indented))
        .trimmed();
}

// Rows have no children, so a valid parent must give 0, here and in columnCount.
int EventsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EventsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant EventsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row& row = m_rows.at(index.row());
    const bool event = row.item.kind == sse::Item::Event;
    if (role == Qt::ForegroundRole)
        return event ? QVariant() : QVariant(QColor(QString::fromLatin1(kDimmed)));
    if (role == Qt::ToolTipRole && index.column() == 3) // a tip of a few lines, not of megabytes
        return row.json && row.item.data.size() <= kLongestShown ? indented(index.row()) : row.shown;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return row.at;
    case 1:
        if (event)
            return row.item.type;
        // Whatever is neither an event nor a comment is labelled "retry".
        return row.item.kind == sse::Item::Comment
                   ? LanguageManager::instance().translate(QStringLiteral("注释"))
                   : QStringLiteral("retry");
    case 2:
        return event ? row.item.id : QString();
    default:
        return row.shown;
    }
}

QVariant EventsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return LanguageManager::instance().translate(QStringLiteral("收到时"));
    case 1:
        return QStringLiteral("event");
    case 2:
        return QStringLiteral("id");
    default:
        return QStringLiteral("data");
    }
}

// Translated words are looked up in data and headerData at each call, so telling the view to ask
// again is enough. Column 1 is the one whose cells hold a translated word; with no rows there is
// no valid index to name.
void EventsModel::reword()
{
    emit headerDataChanged(Qt::Horizontal, 0, 3);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 1), index(int(m_rows.size()) - 1, 1), {Qt::DisplayRole});
}

} // namespace brontel
