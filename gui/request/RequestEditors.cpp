/*
 * Turns some input of the body editor into signals: the find key, a menu entry, and a dropped or
 * pasted local file. Other input goes on to the base class. The editor neither searches nor reads
 * a file itself; that is left to whoever connects.
 */
#include "gui/request/RequestEditors.h"

#include "core/i18n/LanguageManager.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace brontel {

namespace {

// The local file a drop or paste names, when it names exactly one.
QString localFile(const QMimeData* source)
{
    if (!source || !source->hasUrls() || source->urls().size() != 1)
        return QString();
    const QUrl url = source->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

bool BodyEdit::event(QEvent* event)
{
    // The window's Ctrl+F finds in the response; here it finds in the body.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Accepting the ShortcutOverride claims the key from the window's shortcut, and Qt then
        // delivers it here as a KeyPress. The signal waits for that second event, so one press
        // asks once.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Find)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                emit findAsked();
            return true;
        }
    }
    return SoftLineEdit<QPlainTextEdit>::event(event);
}

void BodyEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() runs its own event loop, in which the editor may be destroyed with its child menu;
    // the pointer is then null and the delete does nothing.
    QPointer<QMenu> menu = createStandardContextMenu(event->pos());
    menu->addSeparator();
    QAction* load = menu->addAction(LanguageManager::instance().translate(QStringLiteral("从文件载入…")));
    load->setObjectName(QStringLiteral("loadBodyFileAction"));
    connect(load, &QAction::triggered, this, &BodyEdit::loadFileAsked);
    menu->exec(event->globalPos());
    delete menu;
}

bool BodyEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return !localFile(source).isEmpty() || SoftLineEdit<QPlainTextEdit>::canInsertFromMimeData(source);
}

void BodyEdit::insertFromMimeData(const QMimeData* source)
{
    const QString file = localFile(source);
    if (!file.isEmpty()) {
        emit fileDropped(file);
        return;
    }
    SoftLineEdit<QPlainTextEdit>::insertFromMimeData(source);
}

} // namespace brontel
