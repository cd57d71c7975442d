// The parameter page: the table of query parameters and its buttons, kept in
// step with the never-shown query text.
#include "gui/workbench/HttpWidget.h"

#include "core/http/QueryText.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace brontel {

// Needs to run before the other parameter methods, as they use m_paramsTable and m_paramsEdit
// without checking for null.
void HttpWidget::buildParamsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_paramsTable = new QTableWidget(0, 3, page);
    m_paramsTable->setObjectName(QStringLiteral("paramsTable"));
    m_paramsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Key"), QStringLiteral("Value"), QStringLiteral("Type")});
    QHeaderView* header = m_paramsTable->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // Type keeps 90 pixels while Key and Value share what is left equally: in a viewport 490 wide
    // they get 200 each.
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(2, 90);
    m_paramsTable->verticalHeader()->setVisible(false);
    m_paramsTable->setStyleSheet(styles::kParamsTable);
    layout->addWidget(m_paramsTable);

    auto* buttons = new QHBoxLayout;
    auto* addButton = new QPushButton(QStringLiteral("+ 添加参数"), page);
    addButton->setObjectName(QStringLiteral("addParamButton"));
    addButton->setFixedHeight(24);
    auto* removeButton = new QPushButton(QStringLiteral("- 删除选中"), page);
    removeButton->setObjectName(QStringLiteral("removeParamButton"));
    removeButton->setFixedHeight(24);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The page owns this editor but no layout holds it, so it takes no space; syncParamsToEdit()
    // writes to it.
    m_paramsEdit = new QTextEdit(page);
    m_paramsEdit->setObjectName(QStringLiteral("paramsEdit"));
    m_paramsEdit->setVisible(false);
    m_paramsEdit->setPlaceholderText(QStringLiteral("key1=value1&key2=value2"));

    // The first blank row goes in before cellChanged is connected, so filling it does not run a
    // sync. The connection in turn needs m_paramsEdit to exist already, because the slot writes to
    // it.
    appendParamRow(QString(), QString());
    connect(m_paramsTable, &QTableWidget::cellChanged, this, &HttpWidget::syncParamsToEdit);
    connect(addButton, &QPushButton::clicked, this, &HttpWidget::addParamRow);
    connect(removeButton, &QPushButton::clicked, this, &HttpWidget::removeParamRow);
}

// Adds a row at the end with an item in both text cells and a selector in the third. Once the page
// is built, each setItem() here raises cellChanged and so a sync, the first of them while the row
// has no value item yet.
void HttpWidget::appendParamRow(const QString& key, const QString& value)
{
    const int row = m_paramsTable->rowCount();
    m_paramsTable->setRowCount(row + 1);
    m_paramsTable->setItem(row, 0, new QTableWidgetItem(key));
    m_paramsTable->setItem(row, 1, new QTableWidgetItem(value));

    // Placed before it is styled: the table re-parents its cell widgets.
    auto* type = new QComboBox;
    m_paramsTable->setCellWidget(row, 2, type);
    // Filled before the connect below: the first item added becomes the current one, and its
    // currentTextChanged would otherwise run onParamTypeChanged() for a row that is still being
    // set up.
    type->addItems({QStringLiteral("Text"), QStringLiteral("File")});
    type->setStyleSheet(styles::kParamType);
    // Rows above may be removed later: look the selector's row up at the time of the change.
    connect(type, &QComboBox::currentTextChanged, this, [this, type](const QString& text) {
        for (int r = 0; r < m_paramsTable->rowCount(); ++r) {
            if (m_paramsTable->cellWidget(r, 2) == type) {
                onParamTypeChanged(r, text);
                return;
            }
        }
    });
}

void HttpWidget::addParamRow()
{
    appendParamRow(QString(), QString());
}

// Takes out the current row, but leaves the last one so that there is still a row to type in.
// Removing a row does not raise cellChanged, hence the sync by hand.
void HttpWidget::removeParamRow()
{
    const int row = m_paramsTable->currentRow();
    if (row < 0 || m_paramsTable->rowCount() < 2)
        return;
    m_paramsTable->removeRow(row);
    syncParamsToEdit();
}

// Switches the value cell between plain text and a file button. The item under the button stays in
// the table and goes on holding the value.
void HttpWidget::onParamTypeChanged(int row, QString type)
{
    if (type == QLatin1String("File")) {
        auto* button = new QPushButton(QStringLiteral("选择文件"), m_paramsTable);
        button->setFixedHeight(22);
        button->setStyleSheet(styles::kFileButton);
        QTableWidgetItem* valueItem = m_paramsTable->item(row, 1);
        // The button remembers the item and not the row number, which would be wrong after a row
        // above is removed.
        connect(button, &QPushButton::clicked, this, [this, valueItem] { chooseParamFile(valueItem); });
        m_paramsTable->setCellWidget(row, 1, button);
        return;
    }
    // Removing the button uncovers the item, so a path chosen earlier stays as ordinary, editable
    // text.
    m_paramsTable->removeCellWidget(row, 1);
    if (!m_paramsTable->item(row, 1))
        m_paramsTable->setItem(row, 1, new QTableWidgetItem(QString()));
}

void HttpWidget::chooseParamFile(QTableWidgetItem* valueItem)
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择文件"), QString(),
                                                      QStringLiteral("所有文件(*)"));
    if (path.isEmpty() || !valueItem)
        return;
    // The dialog ran an event loop; make sure the item is still in the table.
    for (int r = 0; r < m_paramsTable->rowCount(); ++r) {
        // Only addresses are compared until a match is found, since the item is deleted along with
        // its row.
        if (m_paramsTable->item(r, 1) == valueItem) {
            valueItem->setText(path);
            syncParamsToEdit();
            return;
        }
    }
}

// Rebuilds the whole text from the Key and Value items. The Type column is not read: a File row
// contributes its path as the value.
void HttpWidget::syncParamsToEdit()
{
    QList<query::Pair> rows;
    for (int r = 0; r < m_paramsTable->rowCount(); ++r) {
        const QTableWidgetItem* key = m_paramsTable->item(r, 0);
        if (!key)
            continue;
        // Missing while appendParamRow() has set only the key; the pair then gets an empty value
        // until the next sync.
        const QTableWidgetItem* value = m_paramsTable->item(r, 1);
        rows.append({key->text(), value ? value->text() : QString()});
    }
    m_paramsEdit->setPlainText(query::join(rows));
}

} // namespace brontel
