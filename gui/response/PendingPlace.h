#pragma once

#include <QObject>

class QLabel;
class QTextEdit;

namespace brontel {

class LayoutPacer;

// The place in a long text the user asked for (a match, the end) while the
// background layout has not reached it yet. Going there at once would have
// the view lay out everything above it in one go, freezing the window for
// seconds; instead the place is remembered and gone to as soon as the
// layout gets there. Meanwhile a note at the foot of the view says how far
// the layout is, and that the view will go there.
class PendingPlace : public QObject
{
    Q_OBJECT

public:
    PendingPlace(QTextEdit* view, LayoutPacer* pacer);

    // Selects the text from `anchor` to `position` (document positions) and
    // scrolls it into view: now when it is laid out, else once it is. No
    // text cursor is placed before then (placing one lays the text above
    // it out).
    void show(int anchor, int position);
    // Scrolls to the last line: now when the layout is done, else once it is.
    void showEnd();
    // Forgets the place (a new text, or the user went elsewhere).
    void drop();
    bool isWaiting() const { return m_waiting; }
    // Whether the end was asked for and the user has not scrolled since.
    bool wantsEnd() const { return (m_waiting && m_toEnd) || m_keepAtEnd; }
    QLabel* note() const { return m_note; }

private:
    void progressed();
    void go();
    bool reached() const;
    void placeNote();

    QTextEdit* m_view;
    LayoutPacer* m_pacer;
    QLabel* m_note;
    bool m_waiting = false;
    bool m_toEnd = false;
    // Gone to the end: the end is kept in view when the layout's last word
    // on the text's size comes after, until the user scrolls.
    bool m_keepAtEnd = false;
    int m_anchor = 0;
    int m_position = 0;
};

} // namespace brontel
