#pragma once

#include "gui/widgets/SoftLineEdit.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace brontel {

// The request's body editor: any body a user pastes or loads, long lines
// and all, without holding the window.
class BodyEdit : public SoftLineEdit<QPlainTextEdit>
{
    Q_OBJECT

public:
    explicit BodyEdit(QWidget* parent = nullptr) : SoftLineEdit<QPlainTextEdit>(parent) {}

signals:
    // "从文件载入…" in the context menu.
    void loadFileAsked();
    // A file dropped on the editor.
    void fileDropped(const QString& path);
    // Ctrl+F in the editor: a find in the body, not in the response.
    void findAsked();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The request's header lines, the same way (a cookie can be a megabyte).
class HeadersEdit : public SoftLineEdit<QTextEdit>
{
    Q_OBJECT

public:
    explicit HeadersEdit(QWidget* parent = nullptr) : SoftLineEdit<QTextEdit>(parent) { setAcceptRichText(false); }
};

} // namespace brontel
