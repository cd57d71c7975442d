#pragma once

#include "core/display/LineFit.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextCursor>

class QKeyEvent;
class QTextBlock;
class QTextDocument;

namespace brontel::softlines {

// An editor's long lines are kept as runs of short paragraphs, each as wide
// as the view: the toolkit lays out and edits a paragraph as a whole, so a
// line of megabytes in one paragraph holds the window for seconds at every
// paste, key and resize. A paragraph that continues the line before it (a
// "soft" paragraph) carries a mark in its block format, which the undo
// history keeps with the text; its break is the editor's own and is never
// part of the text. Short lines added together share a paragraph, parted by
// line separators, which the text reads as line ends.

// Whether `block` continues the line of the block before it.
bool isSoft(const QTextBlock& block);

// The editor's text: paragraphs joined with "\n", soft breaks left out.
QString text(const QTextDocument* document);
// The text of a selection, soft breaks left out.
QString selectedText(const QTextCursor& selection);

// Adds text at a cursor a part at a time, each line broken into soft
// paragraphs where the view wraps. The first part goes in as an edit of
// its own; each further part joins it, so one undo takes the whole text out.
class Feeder
{
public:
    // `text`'s line ends may be "\n", "\r\n" or "\r". With `joinPrevious`,
    // the first part joins the last edit too.
    Feeder(const QTextCursor& at, QString text, const display::LineMeasure& measure, bool joinPrevious = false);
    // Adds lines until `budgetNs` has passed; true once all is in.
    bool feed(qint64 budgetNs);
    bool done() const { return m_at >= m_text.size(); }
    // The cursor after what was added so far.
    QTextCursor cursor() const { return m_cursor; }
    // The text not added yet.
    QStringView rest() const { return QStringView(m_text).sliced(m_at); }
    // Whether a soft paragraph was made.
    bool madeSoft() const { return m_madeSoft; }

private:
    void add(QString& batch, bool soft);

    QTextCursor m_cursor;
    QString m_text;
    display::LineMeasure m_measure;
    qsizetype m_at = 0;
    qsizetype m_lineEnd = -1; // where the line m_at is in ends
    int m_blockLines = 0;      // lines in the paragraph being added to
    qsizetype m_blockChars = 0;
    qsizetype m_fitsAtOnce = 0; // lines no longer than this always fit
    bool m_started = false;
    bool m_madeSoft = false;
    bool m_currentSoft = false;
};

// The position in text() of a document position, and back.
qsizetype textPosition(const QTextDocument* document, int position);
int documentPosition(const QTextDocument* document, qsizetype textPosition);

// Return and Enter end a line; Backspace and Delete next to a soft break
// delete the character beyond it, as they would in a wrapped line. Returns
// whether it handled the key.
bool handleKey(QTextCursor& cursor, const QKeyEvent* event);

} // namespace brontel::softlines
