#pragma once

#include "core/display/DisplayText.h"

#include <QTextEdit>

#include <functional>
#include <utility>

class QMenu;
class QTextDocument;

namespace brontel {
class LayoutPacer;
class PendingPlace;
}

namespace brontel {

// The read-only response body view. Text is added a slice at a time
// (display::Slice); the display-only breaks that keep its lines short are
// left out again when the user copies or drags a selection.
class ResponseTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit ResponseTextEdit(QWidget* parent = nullptr);

    // Empties the view, and drops text held back.
    void clearText();
    // Adds `slice` at the end of the view's text; returns the document
    // position where it starts.
    qsizetype appendSlice(const display::Slice& slice);
    // From here on the text appended to the empty view is held back in a
    // document of its own that nothing lays out: inserting text there costs
    // a small part of laying it out. The view goes on showing appended text
    // until it holds `previewChars`, so the top of a long text is on screen
    // at once.
    void holdText(qsizetype previewChars);
    // Lets the text held back go; the view keeps what it shows.
    void dropHeldText();
    // Puts the whole text held back in the view at once; it is laid out
    // from the top a few milliseconds at a time in the background (see
    // LayoutPacer). What the user scrolled to or selected meanwhile stays.
    void showHeldText();
    // Whether the layout has reached the end of the view's text.
    bool isLaidOut() const;
    // The document position after the last character shown.
    qsizetype endPosition() const;
    // Removes the text from `position` to the end.
    void removeFrom(qsizetype position);
    // The text as shown, without display-only breaks: what selecting all
    // and copying gives.
    QString shownText() const;
    // The shown text of document positions [from, to).
    QString shownText(qsizetype from, qsizetype to) const;
    // The document position of the character at `shown` in the shown text.
    qsizetype documentPosition(qsizetype shown) const;
    // The shown position of document position `position`.
    qsizetype shownPosition(qsizetype position) const;
    // Selects the text of document positions [from, to) and scrolls it into
    // view: at once when the layout has reached it, else as soon as it does
    // (see PendingPlace).
    void showSelection(qsizetype from, qsizetype to);
    // Document ranges [from, to) painted behind the text in the find
    // colour (the matches on screen). Painted by the view itself: the
    // toolkit's extra selections cost a clipped path each, so a screen of
    // them takes tenths of a second to draw.
    void setHighlights(QList<std::pair<qsizetype, qsizetype>> ranges);
    const QList<std::pair<qsizetype, qsizetype>>& highlights() const { return m_highlights; }
    // Whether the view holds display-only breaks.
    bool hasBreaks() const { return !m_breaks.isEmpty(); }
    // The place asked for that waits for the layout, and its note.
    PendingPlace* pendingPlace() const { return m_place; }
    // Called with the context menu before it opens, to add to it.
    void setMenuExtension(std::function<void(QMenu*)> extend) { m_extendMenu = std::move(extend); }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    // Ctrl+Home and Ctrl+End go to the top and the bottom, as Home and End do.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LayoutPacer* m_pacer;
    PendingPlace* m_place;
    QTextDocument* m_held = nullptr;
    qsizetype m_previewRoom = 0; // characters the view takes yet of text held back
    QList<qsizetype> m_breaks;   // document positions, ascending (held text's too)
    std::function<void(QMenu*)> m_extendMenu;
    QList<std::pair<qsizetype, qsizetype>> m_highlights;
};

} // namespace brontel
