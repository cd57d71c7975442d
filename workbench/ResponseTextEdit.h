#pragma once

#include "workbench/DisplayText.h"

#include <QTextEdit>

#include <functional>

class QMenu;

namespace brontel {

// The read-only response body view. Text is added a slice at a time
// (display::Slice); the display-only breaks that keep its lines short are
// left out again when the user copies or drags a selection.
class ResponseTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit ResponseTextEdit(QWidget* parent = nullptr);

    // Empties the view.
    void clearText();
    // Adds `slice` at the end of the view.
    void appendSlice(const display::Slice& slice);
    // The document position after the last character.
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
    // Called with the context menu before it opens, to add to it.
    void setMenuExtension(std::function<void(QMenu*)> extend) { m_extendMenu = std::move(extend); }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QList<qsizetype> m_breaks; // document positions, ascending
    std::function<void(QMenu*)> m_extendMenu;
};

} // namespace brontel
