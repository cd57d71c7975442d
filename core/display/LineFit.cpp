/*
 * Decides where a long line is broken so that the break falls where the view would wrap. fitting()
 * walks the line by code point, adding up LineMeasure::advance(), which takes ASCII widths from a
 * table and others by the class widthOf() gives. Once a character does not fit, it goes back to
 * the last line-break opportunity. Without a measure it cuts by count.
 */
#include "core/display/LineFit.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace brontel::display {

Width widthOf(char32_t c)
{
    if (c < 0x300)
        return c < 0x20 || (c >= 0x7f && c < 0xa0) ? Width::None : Width::Narrow;
    if (c == 0x200b || c == 0x200c || c == 0x200d || c == 0x2060 || c == 0xfeff || (c >= 0xfe00 && c <= 0xfe0f) ||
        (c >= 0xe0100 && c <= 0xe01ef))
        return Width::None;
    // The category is tested before the wide ranges because these contain combining marks: U+3099
    // lies in one but takes no room.
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return Width::None;
    default:
        break;
    }
    if ((c >= 0x1f300 && c <= 0x1f64f) || (c >= 0x1f680 && c <= 0x1f6ff) || (c >= 0x1f900 && c <= 0x1f9ff) ||
        (c >= 0x1fa70 && c <= 0x1faff))
        return Width::Emoji;
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0x303e) || (c >= 0x3041 && c <= 0x33ff) ||
                      (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa000 && c <= 0xa4cf) ||
                      (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) ||
                      (c >= 0xff00 && c <= 0xff60) || (c >= 0xffe0 && c <= 0xffe6) ||
                      (c >= 0x20000 && c <= 0x3fffd);
    return wide ? Width::Wide : Width::Narrow;
}

qreal LineMeasure::advance(char32_t c, qreal x) const
{
    if (c == u'\t')
        return tabStop > 0 ? (int(x / tabStop) + 1) * tabStop - x : ascii[' '];
    if (c < 128)
        return ascii[c];
    switch (widthOf(c)) {
    case Width::None:
        return 0;
    case Width::Wide:
        return wide;
    case Width::Emoji:
        return emoji;
    case Width::Narrow:
        break;
    }
    return other;
}

qsizetype fitting(QStringView line, const LineMeasure& measure)
{
    if (!measure.measures()) {
        if (line.size() <= measure.mostChars)
            return line.size();
        qsizetype take = measure.mostChars;
        // A surrogate pair stays on one line.
        if (line[take - 1].isHighSurrogate())
            take += take > 1 ? -1 : 1;
        return take;
    }
    // The first character that does not fit; spaces at the end of a visual
    // line hang past its edge, as the view's wrapping lets them.
    qreal x = 0;
    qsizetype over = -1;
    for (qsizetype i = 0; i < line.size();) {
        char32_t c = line[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line[i].unicode(), line[i + 1].unicode());
            length = 2;
        }
        const qreal advance = measure.advance(c, x);
        // The first character is accepted whatever its width, so a caller that loops makes
        // progress. Hanging spaces still add to x and count towards mostChars: with room for 5,
        // "abcde fg" breaks after the space, at 6.
        if (i > 0 && (i + length > measure.mostChars || (c != u' ' && c != u'\t' && x + advance > measure.room))) {
            over = i;
            break;
        }
        x += advance;
        i += length;
    }
    if (over < 0)
        return line.size();
    // The line breaks at its last opportunity up to there (the Unicode line
    // breaking rules the view's wrapping follows), or there when it has none.
    const QStringView context = line.first(std::min(line.size(), over + 8));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, context.data(), context.size());
    qsizetype last = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at <= over; at = finder.toNextBoundary())
        last = at;
    return last > 0 ? last : over;
}

} // namespace brontel::display
