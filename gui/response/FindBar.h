#pragma once

#include "core/display/Finder.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brontel {

class ResponseTextEdit;

// The find bar under the response: finds a term in the page that is showing
// (Body or Headers) as a copy of it reads — across the view's display-only
// breaks — a slice of the text at a time, so a view of 16 MB never stalls
// the window. The first match from the cursor is selected as the term is
// typed; the matches on screen are highlighted; "3/17" counts them. Return
// and F3 go to the next, Shift+Return and Shift+F3 to the previous, both
// wrapping; Esc closes the bar and gives the focus back, from the field, the
// "Aa" box or the view it searches.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);

    // Opens the bar on `view`, the focus in its field.
    void open(ResponseTextEdit* view, bool truncated);
    // The view's text changed: counted again.
    void refresh(ResponseTextEdit* view, bool truncated);
    void close();

    void next();
    void previous();
    // Matches found so far (all of them once counted).
    qsizetype matchCount() const { return m_total >= 0 ? m_total : m_finder.count(); }
    bool isCounting() const { return m_scanTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    void scan();
    void rescan(qsizetype keepAround);
    void select(qsizetype index);
    // Selects match `index`, reading the text again first when its
    // position is not kept.
    void go(qsizetype index);
    void highlight();
    void showCount();
    QString countText() const;

    ResponseTextEdit* m_view = nullptr;
    // Where the focus goes back to; a cell editor may be gone by then.
    QPointer<QWidget> m_focusBefore;
    QLineEdit* m_field;
    QLabel* m_count;
    QLabel* m_note;
    QCheckBox* m_case;
    QTimer m_scanTimer;
    bool m_truncated = false;
    // Matches in the shown text, read from the view a slice at a time; the
    // text itself is not kept, and positions only around the current match.
    display::Finder m_finder;
    qsizetype m_total = -1;  // every match, once counted
    qsizetype m_wanted = -1; // the match to select once read again
    qsizetype m_read = 0;   // document position read up to
    qsizetype m_end = 0;    // document end
    qsizetype m_anchor = 0; // shown position the first match is looked for from
    qsizetype m_current = -1;
};

} // namespace brontel
