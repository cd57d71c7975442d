#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace brontel {

class BodyEdit;

// The find bar under the body editor (Ctrl+F in the editor): finds a term
// in the text as it is sent, across the editor's own breaks of long lines,
// and selects it there; "3/17" counts the matches. Return goes to the next,
// Shift+Return to the previous, both wrapping; Esc closes the bar and gives
// the focus back to the editor.
class EditorFindBar : public QWidget
{
    Q_OBJECT

public:
    EditorFindBar(BodyEdit* editor, QWidget* parent = nullptr);

    // Shows the bar, the focus in its field, what it holds selected.
    void open();
    void close();
    void next();
    void previous();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Selects the first match at or after `from` (forward) or the last one
    // before it, wrapping; counts.
    void find(qsizetype from, bool forward);
    // Where the editor's selection starts, in its text.
    qsizetype selectionStart() const;
    Qt::CaseSensitivity sensitivity() const;

    BodyEdit* m_editor;
    QLineEdit* m_field;
    QLabel* m_count;
    QCheckBox* m_case;
};

} // namespace brontel
