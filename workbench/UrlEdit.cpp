/*
 * A line edit that catches pasted text which looks like a curl command and emits it as a signal
 * instead of inserting it. Keyboard paste, the context menu and middle-click each ask takeCommand
 * first. When it returns false, QLineEdit's own paste goes ahead.
 */
#include "workbench/UrlEdit.h"

#include "workbench/CurlImport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace brontel {

UrlEdit::UrlEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

// True means the signal has been emitted, so the caller must not paste as well.
bool UrlEdit::takeCommand(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!curl::looksLikeCommand(text))
        return false;
    emit commandPasted(text);
    return true;
}

void UrlEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly() && takeCommand(QClipboard::Clipboard)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void UrlEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QPointer<QMenu> menu = createStandardContextMenu();
    // The menu's paste (known by the shortcut its text names) goes through
    // the same door as the keyboard's.
    const QString pasteKeys =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(pasteKeys)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            // Drops the menu's built-in paste connection; otherwise one click would run both it
            // and the lambda.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (!takeCommand(QClipboard::Clipboard))
                    paste();
            });
        }
    }
    // popup() returns while the menu is still open, so the menu deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void UrlEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // takeCommand comes last because it emits: a read-only field must not get that far.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly() && takeCommand(QClipboard::Selection)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace brontel
