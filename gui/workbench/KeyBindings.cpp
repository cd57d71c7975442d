/*
 * Creates a shortcut for each key sequence and connects it to the matching callback in Actions.
 * Only the Escape shortcut is kept, as setRequestRunning() has to switch it on and off; the window
 * owns them all.
 */
#include "gui/workbench/KeyBindings.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace brontel {

KeyBindings::KeyBindings(QWidget* window, Actions actions) : QObject(window)
{
    // The connection keeps its own copy of the action, so the Actions passed in may go afterwards.
    // Each action must be set: calling an empty std::function throws.
    const auto bind = [window](const QKeySequence& keys, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
        return shortcut;
    };
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Return), actions.send);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), actions.send);
    m_cancel = bind(QKeySequence(Qt::Key_Escape), actions.cancel);
    m_cancel->setEnabled(false);
    bind(QKeySequence(Qt::CTRL | Qt::Key_L), actions.focusUrl);
    bind(QKeySequence(QKeySequence::Save), actions.save);
    bind(QKeySequence(QKeySequence::Find), actions.find);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), actions.copyResponse);
    bind(QKeySequence(Qt::CTRL | Qt::Key_O), actions.open);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), actions.saveRequest);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), actions.followRedirect);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter), actions.followRedirect);
}

void KeyBindings::setRequestRunning(bool running)
{
    m_cancel->setEnabled(running);
}

} // namespace brontel
