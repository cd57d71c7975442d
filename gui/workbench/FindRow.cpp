/*
 * Creates the widgets of a find bar and lays them out in one row. It connects no signals: the
 * caller gets the pointers and wires them up.
 */
#include "gui/workbench/FindRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brontel {

FindRow makeFindRow(QWidget* bar, const QString& prefix)
{
    FindRow row{};
    // Constructing the layout with bar installs it there, so bar must not have a layout yet.
    row.layout = new QHBoxLayout(bar);
    row.layout->setContentsMargins(0, 2, 0, 2);
    row.layout->setSpacing(6);
    // Each widget is a child of bar, which deletes it; the returned struct owns nothing.
    row.field = new QLineEdit(bar);
    row.field->setObjectName(prefix + QStringLiteral("Field"));
    row.field->setPlaceholderText(QStringLiteral("查找"));
    row.count = new QLabel(bar);
    row.count->setObjectName(prefix + QStringLiteral("Count"));
    row.count->setMinimumWidth(90);
    row.matchCase = new QCheckBox(QStringLiteral("Aa"), bar);
    row.matchCase->setObjectName(prefix + QStringLiteral("Case"));
    row.previous = new QPushButton(QStringLiteral("↑"), bar);
    row.next = new QPushButton(QStringLiteral("↓"), bar);
    row.close = new QPushButton(QStringLiteral("×"), bar);
    for (QPushButton* button : {row.previous, row.next, row.close})
        button->setFixedSize(28, 24);
    // The field is the one widget with a stretch factor, so it takes the spare width.
    row.layout->addWidget(row.field, 1);
    row.layout->addWidget(row.count);
    row.layout->addWidget(row.matchCase);
    row.layout->addWidget(row.previous);
    row.layout->addWidget(row.next);
    row.layout->addWidget(row.close);
    return row;
}

} // namespace brontel
