#pragma once

#include "core/display/LineFit.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace brontel::display {

// Lines are grouped into paragraphs of up to this many characters (or
// kLinesPerBlock lines): a document of a million paragraphs is slow to
// clear, while a long paragraph is laid out again whenever text is added
// to it.
constexpr qsizetype kBlockChars = 4096;
constexpr int kLinesPerBlock = 64;

// Text the view is handed in one go; at most a few milliseconds of layout.
constexpr qsizetype kSliceChars = 8 * 1024;

// Line ends as the text view reads them: "\r\n", a lone "\r", and the
// Unicode paragraph, line and frame separators each end one line, and are
// given back as "\n" when the view's text is copied.
//     "a\r\nb\rc\u2028d"  ->  "a\nb\nc\nd"
QString normalizedLineEnds(QStringView text);

// What copying the view gives for the text: line ends as above, and
// non-breaking spaces as plain spaces.
QString copiedText(QStringView text);

// copiedText for a text that comes in pieces of any size, built into one
// string reserved up front (a "\r\n" split between two pieces is one line
// end): adding the pieces of a text gives what copiedText gives for it.
class CopyText
{
public:
    explicit CopyText(qsizetype reserve = 0) { m_text.reserve(reserve); }
    void add(QStringView piece);
    QString take() { return std::move(m_text); }

private:
    QString m_text;
    bool m_pendingCr = false;
};

// One piece of the view's text: what to insert, and the document
// positions of the display-only breaks it holds.
struct Slice
{
    QString text;
    QList<qsizetype> breaks;
};

// Turns the text to show into slices for the view: line ends made plain,
// long lines broken for display, lines grouped into paragraphs. Text is
// added in pieces of any size; a "\r\n" split between two pieces still
// counts as one line end.
//     add("ab\r"), add("\ncd"), finish()  ->  one slice "ab\u2028cd"
// With kLongestLine characters of "x" followed by "y": the slice holds the
// x's, a break, then "y"; the slice's breaks name the break's position.
// Given the view's measure, a long line is broken where the view would wrap
// it instead (see fitting()): the end of a line is then held back until
// the line ends, or until it no longer fits.
class Shaper
{
public:
    Shaper() = default;
    explicit Shaper(const LineMeasure& measure) : m_measure(measure) {}

    void add(QStringView piece);
    // Ends the text: what is left becomes the last slice.
    void finish();
    // The slices completed so far, in order; taken out of the shaper.
    QList<Slice> take();

    // Characters of the normalised text added so far (breaks not counted).
    qsizetype textChars() const { return m_textChars; }

private:
    void endLine(bool displayOnly);
    void append(QStringView run);
    void appendMeasured(QStringView run);
    void place(QStringView text);
    void placeHeld();
    void closeSlice();

    LineMeasure m_measure;
    QString m_held; // the end of the current line, not yet known to fit
    QList<Slice> m_done;
    Slice m_open;
    qsizetype m_position = 0;
    qsizetype m_textChars = 0;
    qsizetype m_lineChars = 0;
    qsizetype m_blockChars = 0;
    int m_blockLines = 0;
    bool m_pendingCr = false;
};

} // namespace brontel::display
