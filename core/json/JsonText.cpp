/*
 * Converts JSON string contents between raw UTF-8 bytes and UTF-16, and orders keys by code point.
 * Decoding and escaping both copy unchanged stretches in bulk and handle single characters only
 * where an escape stands or is needed. The functions keep no state between calls.
 */
#include "core/json/JsonText.h"

#include <QStringDecoder>

namespace brontel::json::text {

namespace {

char hexDigit(uint value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

// The next code point of `text` at `at`: a surrogate pair as one, a lone
// surrogate as its own value.
char32_t codePointAt(QStringView text, qsizetype& at)
{
    const QChar c = text.at(at++);
    if (c.isHighSurrogate() && at < text.size() && text.at(at).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at++));
    return c.unicode();
}

} // namespace

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString utf8Text(QByteArrayView bytes)
{
    // Only text that starts with the mark needs the decoder, whose ConvertInitialBom flag keeps
    // U+FEFF in the result.
    if (!bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder.decode(bytes));
}

QString decodedString(QByteArrayView raw)
{
    QString text;
    text.reserve(raw.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        // Cutting at a backslash cannot split a UTF-8 sequence, since the later bytes of one are
        // all 0x80 or above.
        text += utf8Text(raw.sliced(run, i - run));
        const char escape = raw[++i];
        switch (escape) {
        case 'b':
            text += QChar(u'\b');
            break;
        case 'f':
            text += QChar(u'\f');
            break;
        case 'n':
            text += QChar(u'\n');
            break;
        case 'r':
            text += QChar(u'\r');
            break;
        case 't':
            text += QChar(u'\t');
            break;
        case 'u': {
            uint unit = 0;
            for (int k = 1; k <= 4; ++k)
                unit = unit * 16 + uint(hexValue(raw[i + k]));
            text += QChar(char16_t(unit));
            i += 4;
            break;
        }
        default: // " \ /, and any other byte, which Qt takes as it is
            text += QChar(char16_t(static_cast<unsigned char>(escape)));
            break;
        }
        run = i + 1;
    }
    text += utf8Text(raw.sliced(run));
    return text;
}

bool codePointLess(QStringView a, QStringView b)
{
    // Code unit order would differ: U+1F600 starts with the unit 0xD83D, below U+FF5E, yet is the
    // larger code point.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = codePointAt(a, i);
        const char32_t y = codePointAt(b, j);
        if (x != y)
            return x < y;
    }
    // A proper prefix comes first, and equal texts give false, as a sort's comparison requires.
    return i == a.size() && j < b.size();
}

void appendEscaped(QByteArray& out, QStringView text)
{
    qsizetype run = 0; // start of the characters written as they are
    const auto flush = [&](qsizetype to) {
        if (to > run)
            out += text.sliced(run, to - run).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u != '"' && u != '\\' && !QChar::isSurrogate(u))
            continue;
        // Both halves of a pair stay in the run, so toUtf8() sees them together; a lone surrogate
        // falls through to be escaped.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // The pending run must go out before the escape to keep the order, and the next run starts
        // after this character.
        flush(i);
        run = i + 1;
        out += '\\';
        switch (u) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default: // other control characters and lone surrogates
            out += 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigit((u >> shift) & 0xf);
        }
    }
    flush(text.size());
}


} // namespace brontel::json::text
