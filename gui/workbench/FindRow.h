#pragma once

#include <QString>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace brontel {

// The widgets of a find bar, in a row of `bar`: the field, the count, the
// "Aa" box, previous, next, and close (its own widgets may go between next
// and close). Named `prefix` + "Field", "Count", "Case".
struct FindRow
{
    QBoxLayout* layout;
    QLineEdit* field;
    QLabel* count;
    QCheckBox* matchCase;
    QPushButton* previous;
    QPushButton* next;
    QPushButton* close;
};

FindRow makeFindRow(QWidget* bar, const QString& prefix);

} // namespace brontel
