#pragma once

#include <QStringView>

#include <array>

namespace brontel::display {

// The text view lays out a line in time that grows with the square of its
// length when the line has few break opportunities (base64, minified code):
// a single line of a megabyte holds the window for minutes. The view is
// therefore never given a line longer than this; longer lines get
// display-only breaks, which copying leaves out again.
constexpr qsizetype kLongestLine = 512;


// How wide a text view draws characters, in pixels: enough to break a long
// line where the view would wrap it anyway, so that a display-only break
// looks like the view's own wrapping and not like a break in the data.
struct LineMeasure
{
    // The room for a line. 0: no measure; lines are broken by count alone.
    qreal room = 0;
    std::array<qreal, 128> ascii{}; // each ASCII character's advance
    qreal wide = 0;                 // an East Asian wide or full-width character
    qreal emoji = 0;                // a pictograph drawn from a colour font
    qreal other = 0;                // anything else that takes room
    qreal tabStop = 0;              // the distance between tab stops
    // The most characters on one line whatever their width.
    qsizetype mostChars = kLongestLine;

    bool measures() const { return room > 0; }
    // The advance of code point `c` drawn at `x` (a tab goes to the next stop).
    qreal advance(char32_t c, qreal x) const;
};

// The kind of room a code point takes in a monospaced view.
enum class Width { None, Narrow, Wide, Emoji };
Width widthOf(char32_t c);

// How many characters of `line` (a line without line ends) go on its first
// visual line in a view of `measure`: after the last run of spaces that
// fits when the line has one, otherwise as many characters as fit (at least
// one character, a surrogate pair kept whole). Returns line.size() when all
// of it fits. Without a measure, lines are cut at `mostChars`.
//     room for 5 narrow characters: "abc defgh" -> 4 ("abc "), "abcdefgh" -> 5
qsizetype fitting(QStringView line, const LineMeasure& measure);

} // namespace brontel::display
