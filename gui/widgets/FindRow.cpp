/*
 * Builds a find bar's row of widgets and sorts the key events that reach the bar. makeFindRow
 * connects no signals, and findKey only accepts and classifies an event, so acting on either is
 * left to the caller.
 */
#include "gui/widgets/FindRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brontel {

FindRow makeFindRow(QWidget* bar, const QString& prefix)
{
    FindRow row{};
    // Installs itself on `bar`, which must not have a layout yet.
    row.layout = new QHBoxLayout(bar);
    row.layout->setContentsMargins(0, 2, 0, 2);
    row.layout->setSpacing(6);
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
    row.layout->addWidget(row.field, 1);
    row.layout->addWidget(row.count);
    row.layout->addWidget(row.matchCase);
    row.layout->addWidget(row.previous);
    row.layout->addWidget(row.next);
    row.layout->addWidget(row.close);
    return row;
}

FindKey findKey(QEvent* event, bool closes, bool inField)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return FindKey::None;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool escape = closes && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    // Only Ctrl is ruled out, since Enter on the keypad carries KeypadModifier and Shift picks the
    // direction below.
    const bool enter = inField && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       !(key->modifiers() & Qt::ControlModifier);
    if (!escape && !enter)
        return FindKey::None;
    // Accepting the override makes Qt send the key on as a plain press instead of firing a
    // shortcut. One Shift+Return thus comes here twice: first as Taken, then as Previous.
    event->accept();
    if (event->type() != QEvent::KeyPress)
        return FindKey::Taken;
    if (escape)
        return FindKey::Close;
    return (key->modifiers() & Qt::ShiftModifier) ? FindKey::Previous : FindKey::Next;
}

} // namespace brontel
