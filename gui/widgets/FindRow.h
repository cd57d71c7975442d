#pragma once

#include <QString>

#include <optional>

class QBoxLayout;
class QEvent;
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

// What a key on a find bar asks for: Esc (where `closes`) closes the bar,
// not the window's Esc; Return in the field (`inField`) goes to the next
// match, Shift+Return to the previous. A key that asks for one is accepted
// (its shortcut override too); the step is taken on the press only.
enum class FindKey { None, Taken, Close, Next, Previous };
FindKey findKey(QEvent* event, bool closes, bool inField);

// Does on `bar` what the key asks: nothing when it asks nothing of a find
// bar (the caller passes the event on), else whether the event stops here.
template <class Bar> std::optional<bool> takeFindKey(Bar& bar, QEvent* event, bool closes, bool inField)
{
    switch (findKey(event, closes, inField)) {
    case FindKey::None:
        return std::nullopt;
    case FindKey::Taken:
        return false;
    case FindKey::Close:
        bar.close();
        break;
    case FindKey::Next:
        bar.next();
        break;
    case FindKey::Previous:
        bar.previous();
        break;
    }
    return true;
}

} // namespace brontel
