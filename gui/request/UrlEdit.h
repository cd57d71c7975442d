#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace brontel {

// The URL field. A paste of a curl command — by keyboard, from the context
// menu or with the middle button — is not inserted as text: the field hands
// the command over whole (line breaks and continuations included) by
// commandPasted. Any other paste behaves as in any line edit, and says so
// by plainPasted.
class UrlEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit UrlEdit(const QString& text, QWidget* parent = nullptr);

signals:
    void commandPasted(const QString& command);
    void plainPasted();
    // Ctrl+Home or Ctrl+End: a line has no top or bottom of its own, so
    // they go to the response's (`end` for Ctrl+End).
    void responseEdgeAsked(bool end);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // True when the clipboard held a command and it was handed over;
    // otherwise plainPasted is emitted, the text left to the field's paste.
    bool takeCommand(QClipboard::Mode mode);
};

} // namespace brontel
