/*
 * Shows text that has extra break characters in it and hands it out again without them. `m_breaks`
 * records where those characters stand, and appending, clearing and cutting off the end change
 * text and list together. Position conversion and copying search the list by halving, so it must
 * stay ascending.
 */
#include "workbench/ResponseTextEdit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace brontel {

ResponseTextEdit::ResponseTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    // A read-only view needs no undo history.
    setUndoRedoEnabled(false);
}

void ResponseTextEdit::clearText()
{
    document()->clear();
    m_breaks.clear();
}

void ResponseTextEdit::appendSlice(const display::Slice& slice)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(slice.text);
    // Positions are added unshifted, so each slice must count its breaks from the start of the
    // whole document.
    m_breaks += slice.breaks;
}

qsizetype ResponseTextEdit::documentPosition(qsizetype shown) const
{
    // Break i stands at document position b_i, before the shown character
    // b_i - i: every break at or before a shown character moves it one on.
    qsizetype low = 0, high = m_breaks.size();
    // With breaks at 5 and 11, shown 5 passes only the first (5 - 0 <= 5, but 11 - 1 > 5) and
    // gives 6.
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (m_breaks.at(mid) - mid <= shown)
            low = mid + 1;
        else
            high = mid;
    }
    return shown + low;
}

qsizetype ResponseTextEdit::shownPosition(qsizetype position) const
{
    // Only breaks before `position` count, so a break and the character after it map alike: with a
    // break at 5, both 5 and 6 give 5.
    return position - (std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), position) - m_breaks.cbegin());
}

qsizetype ResponseTextEdit::endPosition() const
{
    // The count includes the final paragraph end that even an empty document has, so an empty view
    // gives 0.
    return document()->characterCount() - 1;
}

void ResponseTextEdit::removeFrom(qsizetype position)
{
    QTextCursor cursor(document());
    cursor.setPosition(int(position));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Breaks left behind here would stand out of order with those appended later.
    m_breaks.erase(std::lower_bound(m_breaks.begin(), m_breaks.end(), position), m_breaks.end());
}

QString ResponseTextEdit::shownText() const
{
    return shownText(0, document()->characterCount() - 1);
}

QString ResponseTextEdit::shownText(qsizetype from, qsizetype to) const
{
    QTextCursor cursor(document());
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    // Raw text: paragraph ends as U+2029, line separators kept.
    const QString raw = cursor.selectedText();
    QString out;
    out.reserve(raw.size());
    auto brk = std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), from);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // `raw` holds one character per document position, so `from + i` is comparable with a
        // break.
        if (brk != m_breaks.cend() && *brk == from + i) {
            ++brk;
            continue;
        }
        const QChar c = raw.at(i);
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

void ResponseTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    if (m_extendMenu)
        m_extendMenu(menu);
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData* ResponseTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(shownText(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

} // namespace brontel
