/*
 * Edits query parameters in a table and mirrors them as joined text in a hidden QTextEdit.
 * setRows() fills the table and rows() reads it back; cell edits, removals and file choices all
 * end in sync(), which rebuilds the text from rows(). A File row lays a button over its value
 * cell, but the item beneath still holds the path, so rows() reads both types alike. Text in a
 * cell still being edited counts only after commitEdit().
 */
#include "gui/workbench/ParamsEditor.h"

#include "core/i18n/LanguageManager.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace brontel {

ParamsEditor::ParamsEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("paramsTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value"), QStringLiteral("Type")});
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(2, 90);
    m_table->verticalHeader()->setVisible(false);
    m_table->setStyleSheet(styles::kParamsTable);
    layout->addWidget(m_table);

    auto* buttons = new QHBoxLayout;
    auto* addButton = new QPushButton(QStringLiteral("+ 添加参数"), this);
    addButton->setObjectName(QStringLiteral("addParamButton"));
    addButton->setFixedHeight(24);
    auto* removeButton = new QPushButton(QStringLiteral("- 删除选中"), this);
    removeButton->setObjectName(QStringLiteral("removeParamButton"));
    removeButton->setFixedHeight(24);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_query = new QTextEdit(this);
    m_query->setObjectName(QStringLiteral("paramsEdit"));
    m_query->setVisible(false);
    m_query->setPlaceholderText(QStringLiteral("key1=value1&key2=value2"));

    // Added before cellChanged is connected, so the starting row causes no sync. m_query has to
    // exist by then, since sync() writes to it.
    appendRow(QString(), QString());
    connect(m_table, &QTableWidget::cellChanged, this, &ParamsEditor::sync);
    connect(addButton, &QPushButton::clicked, this, [this] { appendRow(QString(), QString()); });
    connect(removeButton, &QPushButton::clicked, this, &ParamsEditor::removeCurrentRow);
}

// Gives the pairs in table order, blank rows included. A row without a key item is skipped, and a
// missing value item, as while appendRow() is halfway, reads as an empty string.
QList<query::Pair> ParamsEditor::rows() const
{
    QList<query::Pair> rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem* key = m_table->item(r, 0);
        if (!key)
            continue;
        const QTableWidgetItem* value = m_table->item(r, 1);
        rows.append({key->text(), value ? value->text() : QString()});
    }
    return rows;
}

// Replaces every row. An empty list still leaves one blank row to type in, and each selector
// starts at Text, even where the value is a path chosen before.
void ParamsEditor::setRows(const QList<query::Pair>& rows)
{
    m_table->setRowCount(0);
    for (const query::Pair& row : rows)
        appendRow(row.first, row.second);
    if (rows.isEmpty())
        appendRow(QString(), QString());
    sync();
}

// Call this before reading rows() if a cell may be open: until the commit, the typed text exists
// only in the cell's editor and the item holds the old value.
void ParamsEditor::commitEdit()
{
    // Leaving the cell commits its editor's text and closes it.
    const QModelIndex current = m_table->currentIndex();
    if (!m_table->indexWidget(current))
        return;
    m_table->setCurrentIndex(QModelIndex());
    // Puts the current cell back, so that removeCurrentRow() still has its row.
    m_table->setCurrentIndex(current);
}

void ParamsEditor::appendRow(const QString& key, const QString& value)
{
    const int row = m_table->rowCount();
    m_table->setRowCount(row + 1);
    m_table->setItem(row, 0, new QTableWidgetItem(key));
    m_table->setItem(row, 1, new QTableWidgetItem(value));

    // Placed before it is styled: the table re-parents its cell widgets.
    auto* type = new QComboBox;
    m_table->setCellWidget(row, 2, type);
    // The entries come before the connect: adding the first one makes it current, and that signal
    // would otherwise reach typeChanged().
    type->addItems({QStringLiteral("Text"), QStringLiteral("File")});
    type->setStyleSheet(styles::kParamType);
    // Rows above may be removed later: look the selector's row up at the time of the change.
    connect(type, &QComboBox::currentTextChanged, this, [this, type](const QString& text) {
        for (int r = 0; r < m_table->rowCount(); ++r) {
            if (m_table->cellWidget(r, 2) == type) {
                typeChanged(r, text);
                return;
            }
        }
    });
}

// Does nothing without a current row or when just one row is left. The sync is explicit because
// removeRow() does not raise cellChanged.
void ParamsEditor::removeCurrentRow()
{
    const int row = m_table->currentRow();
    if (row < 0 || m_table->rowCount() < 2)
        return;
    m_table->removeRow(row);
    sync();
}

// Changes what covers the value cell, not the value: going to File keeps the text as the path, and
// going back to Text shows it again for editing.
void ParamsEditor::typeChanged(int row, const QString& type)
{
    if (type == QLatin1String("File")) {
        auto* button = new QPushButton(LanguageManager::instance().translate(QStringLiteral("选择文件")), m_table);
        button->setFixedHeight(22);
        button->setStyleSheet(styles::kFileButton);
        QTableWidgetItem* valueItem = m_table->item(row, 1);
        showChosen(button, valueItem ? valueItem->text() : QString());
        // Bound to the item, as its row number shifts when rows above are removed.
        connect(button, &QPushButton::clicked, this, [this, valueItem] { chooseFile(valueItem); });
        m_table->setCellWidget(row, 1, button);
        return;
    }
    m_table->removeCellWidget(row, 1);
    if (!m_table->item(row, 1))
        m_table->setItem(row, 1, new QTableWidgetItem(QString()));
}

void ParamsEditor::chooseFile(QTableWidgetItem* valueItem)
{
    const LanguageManager& lm = LanguageManager::instance();
    const QString path = QFileDialog::getOpenFileName(window(), lm.translate(QStringLiteral("选择文件")), QString(),
                                                      lm.translate(QStringLiteral("所有文件(*)")));
    if (path.isEmpty() || !valueItem)
        return;
    // The dialog ran an event loop; make sure the item is still in the table.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // The pointer is matched against the table before it is used: a row removed while the
        // dialog was open takes its item with it. A cancelled dialog has already returned above
        // with the old value kept.
        if (m_table->item(r, 1) == valueItem) {
            valueItem->setText(path);
            if (auto* button = qobject_cast<QPushButton*>(m_table->cellWidget(r, 1)))
                showChosen(button, path);
            sync();
            return;
        }
    }
}

// With no path the button keeps the caption it has. The text is fitted to the column's width at
// the time of the call and is not refitted when the column is resized.
void ParamsEditor::showChosen(QPushButton* button, const QString& path)
{
    // The path the row sends, so that nothing hides under the button; the
    // whole path in its tooltip.
    button->setToolTip(path);
    if (path.isEmpty())
        return;
    // Too long for the cell: the file's name, after what is left out.
    const int room = std::max(m_table->columnWidth(1) - 16, 80);
    // The room is 184 pixels for a column of 200, and no less than 80 for a narrow one. A path too
    // wide for it, say /home/data/list.json, is cut to "…/list.json".
    const QFontMetrics metrics = button->fontMetrics();
    const QString shown = metrics.horizontalAdvance(path) <= room
                              ? path
                              : QStringLiteral("…/") + QFileInfo(path).fileName();
    // A file name that is itself too wide loses its middle, which keeps its beginning and its
    // extension readable.
    button->setText(metrics.elidedText(shown, Qt::ElideMiddle, room));
}

// Writes the whole text anew from the table, so running it twice for one change, as when a chosen
// path also raises cellChanged, gives the same result.
void ParamsEditor::sync()
{
    m_query->setPlainText(query::join(rows()));
}

} // namespace brontel
