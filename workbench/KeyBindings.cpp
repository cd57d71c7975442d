/*
 * Ties keys to the callbacks in `actions`; each shortcut belongs to `window` and works while that
 * window is active.
 */
#include "workbench/KeyBindings.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace brontel {

KeyBindings::KeyBindings(QWidget* window, Actions actions) : QObject(window)
{
    const auto bind = [window](const QKeySequence& keys, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        // The connection keeps its own copy of the action, so `actions` need not outlive the
        // constructor.
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    };
    // Qt reports the main Return key and the keypad Enter as different keys.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Return), actions.send);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), actions.send);
    bind(QKeySequence(Qt::Key_Escape), actions.cancel);
    bind(QKeySequence(Qt::CTRL | Qt::Key_L), actions.focusUrl);
    bind(QKeySequence(QKeySequence::Save), actions.save);
    bind(QKeySequence(QKeySequence::Find), actions.find);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), actions.copyResponse);
}

} // namespace brontel
