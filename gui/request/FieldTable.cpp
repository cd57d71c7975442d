#include "gui/request/FieldTable.h"

#include "core/i18n/LanguageManager.h"
#include "gui/i18n/Wording.h"
#include "gui/widgets/WorkbenchStyles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

namespace brontel {

FieldTable::FieldTable(const QStringList& headers, QWidget* parent)
    : QTableWidget(0, int(headers.size()), parent)
{
    setHorizontalHeaderLabels(headers);
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < columnCount(); ++column)
        header->setSectionResizeMode(column, column == kType ? QHeaderView::Fixed : QHeaderView::Stretch);
    header->resizeSection(kType, 90);
    verticalHeader()->setVisible(false);
    setStyleSheet(styles::kParamsTable);
    connect(this, &QTableWidget::cellChanged, this, &FieldTable::fieldsChanged);
    // A chosen path is shortened to the room of its cell: when the room
    // changes, shortened again.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (column != kValue)
            return;
        for (int r = 0; r < rowCount(); ++r) {
            if (auto* button = qobject_cast<QPushButton*>(cellWidget(r, kValue)))
                showChosen(button, text(r, kValue));
        }
    });
}

void FieldTable::appendRow(const QStringList& texts, bool file)
{
    const int row = rowCount();
    setRowCount(row + 1);
    for (int column = 0; column < columnCount(); ++column) {
        if (column != kType)
            setItem(row, column, new QTableWidgetItem(texts.value(column > kType ? column - 1 : column)));
    }
    // Placed before it is styled: the table re-parents its cell widgets.
    auto* type = new QComboBox;
    setCellWidget(row, kType, type);
    type->addItems({QStringLiteral("Text"), QStringLiteral("File")});
    type->setStyleSheet(styles::kParamType);
    if (file) {
        type->setCurrentIndex(1);
        typeChanged(row, true);
    }
    // Rows above may be removed later: look the selector's row up at the time of the change.
    connect(type, &QComboBox::currentTextChanged, this, [this, type](const QString& text) {
        for (int r = 0; r < rowCount(); ++r) {
            if (cellWidget(r, kType) == type) {
                typeChanged(r, text == QLatin1String("File"));
                emit fieldsChanged();
                return;
            }
        }
    });
}

QString FieldTable::text(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

bool FieldTable::isFile(int row) const
{
    const auto* type = qobject_cast<QComboBox*>(cellWidget(row, kType));
    return type && type->currentIndex() == 1;
}

void FieldTable::removeCurrentRow()
{
    const int row = currentRow();
    if (row < 0 || rowCount() < 2)
        return;
    removeRow(row);
    emit fieldsChanged();
}

void FieldTable::commitEdit()
{
    // Leaving the cell commits its editor's text and closes it.
    const QModelIndex current = currentIndex();
    if (!indexWidget(current))
        return;
    setCurrentIndex(QModelIndex());
    setCurrentIndex(current);
}

QHBoxLayout* FieldTable::makeButtons(QWidget* page, const QString& addText, const QString& name)
{
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(addText, page);
    add->setObjectName(QStringLiteral("add%1Button").arg(name));
    auto* remove = new QPushButton(QStringLiteral("- 删除选中"), page);
    remove->setObjectName(QStringLiteral("remove%1Button").arg(name));
    for (QPushButton* button : {add, remove}) {
        button->setFixedHeight(24);
        buttons->addWidget(button);
    }
    connect(add, &QPushButton::clicked, this, [this] { appendRow({}); });
    connect(remove, &QPushButton::clicked, this, &FieldTable::removeCurrentRow);
    return buttons;
}

void FieldTable::typeChanged(int row, bool file)
{
    if (file) {
        auto* button = new QPushButton(this);
        wording::setText(button, "选择文件");
        button->setFixedHeight(22);
        button->setStyleSheet(styles::kFileButton);
        QTableWidgetItem* valueItem = item(row, kValue);
        showChosen(button, valueItem ? valueItem->text() : QString());
        // The path stays the item's text, unseen: the button shows it.
        if (valueItem)
            valueItem->setForeground(Qt::transparent);
        connect(button, &QPushButton::clicked, this, [this, valueItem] { chooseFile(valueItem); });
        setCellWidget(row, kValue, button);
        return;
    }
    removeCellWidget(row, kValue);
    if (!item(row, kValue))
        setItem(row, kValue, new QTableWidgetItem(QString()));
    item(row, kValue)->setForeground(QBrush());
}

void FieldTable::chooseFile(QTableWidgetItem* valueItem)
{
    const LanguageManager& lm = LanguageManager::instance();
    const QString path = QFileDialog::getOpenFileName(window(), lm.translate(QStringLiteral("选择文件")),
                                                      QString(), lm.translate(QStringLiteral("所有文件(*)")));
    if (path.isEmpty() || !valueItem)
        return;
    // The dialog ran an event loop; make sure the item is still in the table.
    for (int r = 0; r < rowCount(); ++r) {
        if (item(r, kValue) == valueItem) {
            valueItem->setText(path); // tells fieldsChanged
            if (auto* button = qobject_cast<QPushButton*>(cellWidget(r, kValue)))
                showChosen(button, path);
            return;
        }
    }
}

void FieldTable::showChosen(QPushButton* button, const QString& path)
{
    // The path the row sends, so that nothing hides under the button; the
    // whole path in its tooltip.
    button->setToolTip(path);
    if (path.isEmpty())
        return;
    // Too long for the cell: the file's name, after what is left out.
    const int room = std::max(columnWidth(kValue) - 16, 80);
    const QFontMetrics metrics = button->fontMetrics();
    const QString shown =
        metrics.horizontalAdvance(path) <= room ? path : QStringLiteral("…/") + QFileInfo(path).fileName();
    // A path is the same in either language.
    wording::setText(button, nullptr);
    button->setText(metrics.elidedText(shown, Qt::ElideMiddle, room));
}

} // namespace brontel
