/*
 * Steps in front of QLineEdit's own paste handling so that a copied curl command can leave as a
 * signal. The keyboard, the context menu's paste action and the middle button each ask takeCommand
 * first, and its result decides whether the base class still pastes. Ctrl+Home and Ctrl+End also
 * leave as a signal, and other events pass through unchanged.
 */
#include "gui/request/UrlEdit.h"

#include "core/curl/CurlImport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace brontel {

UrlEdit::UrlEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

// plainPasted goes out before the text is inserted, so a directly connected slot still sees the
// field's old content.
bool UrlEdit::takeCommand(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!curl::looksLikeCommand(text)) {
        emit plainPasted();
        return false;
    }
    emit commandPasted(text);
    return true;
}

void UrlEdit::keyPressEvent(QKeyEvent* event)
{
    // takeCommand comes last because it emits signals: another key, or a read-only field, must not
    // reach it.
    if (event->matches(QKeySequence::Paste) && !isReadOnly() && takeCommand(QClipboard::Clipboard)) {
        event->accept();
        return;
    }
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+End still selects to the end of the
    // line.
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_End || event->key() == Qt::Key_Home)) {
        emit responseEdgeAsked(event->key() == Qt::Key_End);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void UrlEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QPointer<QMenu> menu = createStandardContextMenu();
    // The menu's paste goes through the same door as the keyboard's. It is
    // known by its object name, else by its shortcut or the keys its text
    // names (which some platforms leave out).
    const QKeySequence pasteKeys(QKeySequence::Paste);
    // A menu text carries its keys after a tab, as in "Paste", tab, "Ctrl+V".
    const QString keysText = QLatin1Char('\t') + pasteKeys.toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->shortcut() == pasteKeys ||
            (!action->text().isEmpty() && action->text().endsWith(keysText))) {
            action->setObjectName(QStringLiteral("edit-paste"));
            // Without this the line edit's own paste would run too, and the command would also
            // land in the field as text.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (!takeCommand(QClipboard::Clipboard))
                    paste();
            });
            break;
        }
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void UrlEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly() && takeCommand(QClipboard::Selection)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace brontel
