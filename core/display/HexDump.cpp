/*
 * Formats bytes as fixed-width text rows, building the offset, hex and character columns in one
 * pass over each row.
 */
#include "core/display/HexDump.h"


namespace brontel::display {

QString hexDump(QByteArrayView bytes)
{
    static const char digits[] = "0123456789abcdef";
    constexpr qsizetype kPerLine = 16;
    // "00000000  " + 16 × "xx " + 1 + " |" + 16 + "|\n"
    constexpr qsizetype kLineChars = 10 + 3 * kPerLine + 1 + 2 + kPerLine + 2;
    QString text;
    // Rounds up to whole lines: 17 bytes reserve 2 × 79 characters, enough even though a short
    // last line needs fewer.
    text.reserve((bytes.size() + kPerLine - 1) / kPerLine * kLineChars);
    for (qsizetype line = 0; line < bytes.size(); line += kPerLine) {
        text += QStringLiteral("%1  ").arg(line, 8, 16, QLatin1Char('0'));
        const QByteArrayView row = bytes.sliced(line, std::min(kPerLine, bytes.size() - line));
        for (qsizetype i = 0; i < kPerLine; ++i) {
            if (i < row.size()) {
                // char may be signed; without the cast 0x89 would be negative and index outside
                // the digits. As unsigned it gives "8" and "9".
                const auto byte = static_cast<unsigned char>(row[i]);
                text += QLatin1Char(digits[byte >> 4]);
                text += QLatin1Char(digits[byte & 0xF]);
                text += QLatin1Char(' ');
            } else {
                // Missing bytes are padded so that the bar stays in its column on a short last
                // row.
                text += QLatin1String("   ");
            }
            if (i == 7)
                text += QLatin1Char(' ');
        }
        text += QLatin1String(" |");
        for (const char c : row) {
            const auto byte = static_cast<unsigned char>(c);
            text += byte >= 0x20 && byte < 0x7f ? QLatin1Char(c) : QLatin1Char('.');
        }
        text += QLatin1String("|\n");
    }
    return text;
}

} // namespace brontel::display
