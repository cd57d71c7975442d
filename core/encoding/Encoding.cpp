/*
 * Turns labels and byte-order marks into encoding names, and bytes in those encodings into
 * QString. forLabel() and byteOrderMark() give a name or an empty array; a Decoder built from the
 * name picks one way of decoding, and an empty or unsupported name ends up as UTF-8. Text comes
 * out of decode() calls made in body order, then finish(); between calls the Decoder keeps
 * half-read characters, so a body may be cut at any byte. decoded() runs that sequence for bytes
 * held whole, while isUtf8() and utf8OrLatin1() check bytes with a stateless decoder of their own.
 */
#include "core/encoding/Encoding.h"

#include <algorithm>
#include <cstring>

namespace brontel::encoding {

namespace {

struct Label
{
    // Must be lower case: forLabel() lowers its input and then compares exactly, so a row with a
    // capital would not be found.
    const char* label;
    // Spelled exactly as Decoder and toolkitName() compare it, capitals included; a changed
    // spelling here would miss their special cases.
    const char* encoding;
};

// The web's table of encoding labels.
constexpr Label kLabels[] = {
    {"866", "IBM866"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"arabic", "ISO-8859-6"},
    {"ascii", "windows-1252"},
    {"asmo-708", "ISO-8859-6"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"chinese", "GBK"},
    {"cn-big5", "Big5"},
    {"cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"cp819", "windows-1252"},
    {"cp866", "IBM866"},
    {"csbig5", "Big5"},
    {"cseuckr", "EUC-KR"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"csgb2312", "GBK"},
    {"csibm866", "IBM866"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"csiso2022kr", "replacement"},
    {"csiso58gb231280", "GBK"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csiso88598e", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"},
    {"csisolatin1", "windows-1252"},
    {"csisolatin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"csisolatin5", "windows-1254"},
    {"csisolatin6", "ISO-8859-10"},
    {"csisolatin9", "ISO-8859-15"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"csisolatingreek", "ISO-8859-7"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"cskoi8r", "KOI8-R"},
    {"csksc56011987", "EUC-KR"},
    {"csmacintosh", "macintosh"},
    {"csshiftjis", "Shift_JIS"},
    {"csunicode", "UTF-16LE"},
    {"cyrillic", "ISO-8859-5"},
    {"dos-874", "windows-874"},
    {"ecma-114", "ISO-8859-6"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"euc-jp", "EUC-JP"},
    {"euc-kr", "EUC-KR"},
    {"gb18030", "gb18030"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"},
    {"hz-gb-2312", "replacement"},
    {"ibm819", "windows-1252"},
    {"ibm866", "IBM866"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-2022-kr", "replacement"},
    {"iso-8859-1", "windows-1252"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "windows-874"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-100", "windows-1252"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso-ir-148", "windows-1254"},
    {"iso-ir-149", "EUC-KR"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso-ir-58", "GBK"},
    {"iso8859-1", "windows-1252"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso8859-11", "windows-874"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "windows-1254"},
    {"iso88591", "windows-1252"},
    {"iso885910", "ISO-8859-10"},
    {"iso885911", "windows-874"},
    {"iso885913", "ISO-8859-13"},
    {"iso885914", "ISO-8859-14"},
    {"iso885915", "ISO-8859-15"},
    {"iso88592", "ISO-8859-2"},
    {"iso88593", "ISO-8859-3"},
    {"iso88594", "ISO-8859-4"},
    {"iso88595", "ISO-8859-5"},
    {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"},
    {"iso88598", "ISO-8859-8"},
    {"iso88599", "windows-1254"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-15", "ISO-8859-15"},
    {"iso_8859-1:1987", "windows-1252"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"koi8_r", "KOI8-R"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"l1", "windows-1252"},
    {"l2", "ISO-8859-2"},
    {"l3", "ISO-8859-3"},
    {"l4", "ISO-8859-4"},
    {"l5", "windows-1254"},
    {"l6", "ISO-8859-10"},
    {"l9", "ISO-8859-15"},
    {"latin1", "windows-1252"},
    {"latin2", "ISO-8859-2"},
    {"latin3", "ISO-8859-3"},
    {"latin4", "ISO-8859-4"},
    {"latin5", "windows-1254"},
    {"latin6", "ISO-8859-10"},
    {"logical", "ISO-8859-8-I"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"replacement", "replacement"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"tis-620", "windows-874"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"unicodefeff", "UTF-16LE"},
    {"unicodefffe", "UTF-16BE"},
    {"us-ascii", "windows-1252"},
    {"utf-16", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"visual", "ISO-8859-8"},
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"windows-31j", "Shift_JIS"},
    {"windows-874", "windows-874"},
    {"windows-949", "EUC-KR"},
    {"x-cp1250", "windows-1250"},
    {"x-cp1251", "windows-1251"},
    {"x-cp1252", "windows-1252"},
    {"x-cp1253", "windows-1253"},
    {"x-cp1254", "windows-1254"},
    {"x-cp1255", "windows-1255"},
    {"x-cp1256", "windows-1256"},
    {"x-cp1257", "windows-1257"},
    {"x-cp1258", "windows-1258"},
    {"x-euc-jp", "EUC-JP"},
    {"x-gbk", "GBK"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"x-sjis", "Shift_JIS"},
    {"x-unicode20utf8", "UTF-8"},
    {"x-user-defined", "x-user-defined"},
    {"x-x-big5", "Big5"},
};

// The name the toolkit's table decoders know an encoding by, where it
// differs: the web's Big5, Shift_JIS and EUC-KR are the wider tables that
// went by other names.
const char* toolkitName(const QByteArray& encoding)
{
    if (encoding == "Big5")
        return "Big5-HKSCS";
    if (encoding == "Shift_JIS")
        return "windows-31j";
    if (encoding == "EUC-KR")
        return "windows-949";
    // The two names share one byte table and differ in the direction the text is stored in, which
    // decoding does not touch.
    if (encoding == "ISO-8859-8-I")
        return "ISO-8859-8";
    // Points into the caller's array, so the result is valid only while `encoding` lives and is
    // unchanged.
    return encoding.constData();
}

// ISO-8859-16 from 0xA0 on (the toolkit's tables lack it); below is Latin-1.
constexpr char16_t kLatin16High[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// A fixed set that does not depend on the locale, as std::isspace would; a vertical tab is not in
// it and stays part of the label.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

} // namespace

// The encoding name for a label as found in the wild: " Latin1\n" is trimmed and lowered to
// "latin1" and gives "windows-1252". An empty array means the label is unknown, and a Decoder
// given that reads UTF-8, so a caller that must tell the two apart has to check first.
QByteArray forLabel(QByteArrayView label)
{
    while (!label.isEmpty() && isAsciiSpace(label.front()))
        label = label.sliced(1);
    while (!label.isEmpty() && isAsciiSpace(label.back()))
        label.chop(1);
    // The longest label in the table has 19 characters, so the limit rejects no known one; it
    // spares copying and lowering a long stretch of junk.
    if (label.isEmpty() || label.size() > 32)
        return QByteArray();
    const QByteArray lower = label.toByteArray().toLower();
    // A linear search, so the order of the rows does not matter as long as no label is listed
    // twice; with duplicates the first row would win.
    const auto found = std::find_if(std::begin(kLabels), std::end(kLabels),
                                    [&lower](const Label& row) { return lower == row.label; });
    if (found == std::end(kLabels))
        return QByteArray();
    return QByteArray(found->encoding);
}

// Names the encoding a leading mark stands for, or gives an empty array without one. The mark
// itself is left in the bytes; the Decoder for that encoding drops it from the text.
QByteArray byteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QByteArrayLiteral("UTF-8");
    if (bytes.startsWith("\xff\xfe"))
        return QByteArrayLiteral("UTF-16LE");
    if (bytes.startsWith("\xfe\xff"))
        return QByteArrayLiteral("UTF-16BE");
    return QByteArray();
}

// Settles m_kind once, and the other methods switch on it. The names handled before the toolkit
// branch are decoded by this class's own code and leave m_toolkit unset, so it may be used only
// for the Utf8 and Toolkit kinds.
Decoder::Decoder(const QByteArray& encoding) : m_encoding(encoding.isEmpty() ? QByteArrayLiteral("UTF-8") : encoding)
{
    if (m_encoding == "UTF-16LE") {
        m_kind = Kind::Utf16Le;
    } else if (m_encoding == "UTF-16BE") {
        m_kind = Kind::Utf16Be;
    } else if (m_encoding == "ISO-8859-16") {
        m_kind = Kind::Latin16;
    } else if (m_encoding == "x-user-defined") {
        m_kind = Kind::UserDefined;
    } else if (m_encoding == "replacement") {
        m_kind = Kind::Replacement;
    } else if (m_encoding != "UTF-8") {
        // toolkitName() may return a pointer into m_encoding, so m_encoding must not change until
        // the decoder has been built.
        m_toolkit.emplace(toolkitName(m_encoding));
        m_kind = Kind::Toolkit;
        // The toolkit has no decoder for this name. Renaming the encoding to UTF-8 sends it into
        // the block below, so decode() does not meet an invalid decoder.
        if (!m_toolkit->isValid()) {
            m_toolkit.reset();
            m_encoding = QByteArrayLiteral("UTF-8");
        }
    }
    // Not an else of the chain above, because two paths lead here: a name that was UTF-8 from the
    // start and one the toolkit refused. The second arrives with m_kind set to Toolkit, which has
    // to be replaced since finish() ends the two kinds differently.
    if (m_encoding == "UTF-8") {
        m_kind = Kind::Utf8;
        m_toolkit.emplace(QStringDecoder::Utf8);
    }
}

QString Decoder::decode(QByteArrayView bytes)
{
    // Ahead of the switch, so that an empty body in the replacement encoding stays empty instead
    // of turning into one U+FFFD.
    if (bytes.isEmpty())
        return QString();
    switch (m_kind) {
    case Kind::Utf8:
    case Kind::Toolkit:
        // The toolkit's decode() returns a lazy result; converting it to QString is what does the
        // work and moves the decoder's state on.
        return QString(m_toolkit->decode(bytes));
    case Kind::Utf16Le:
    case Kind::Utf16Be:
        return decodeUtf16(bytes);
    case Kind::Latin16:
    case Kind::UserDefined: {
        // One byte, one character.
        const bool latin16 = m_kind == Kind::Latin16;
        // Left uninitialized because the loop below writes each position exactly once.
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            // For ISO-8859-16, byte 0xA4 takes entry 4 of the table, U+20AC. For x-user-defined,
            // 0x80 to 0xFF land on U+F780 to U+F7FF, so the original byte can be worked out again
            // from the character.
            if (latin16)
                text[i] = QChar(byte < 0xA0 ? char16_t(byte) : kLatin16High[byte - 0xA0]);
            else
                text[i] = QChar(byte < 0x80 ? char16_t(byte) : char16_t(0xF780 + byte - 0x80));
        }
        return text;
    }
    case Kind::Replacement:
        // An encoding that is not safe to read: all of it is one U+FFFD.
        if (m_replaced)
            return QString();
        // Kept across calls, so a body decoded in many pieces still gives a single U+FFFD.
        m_replaced = true;
        return QString(QChar::ReplacementCharacter);
    }
    return QString();
}

// Builds 16-bit units from the bytes and passes them through `take`, which pairs surrogates. Two
// things can be left over for the next call: a lone last byte in m_oddByte and an unpaired high
// surrogate in m_highSurrogate, where 0 means none.
QString Decoder::decodeUtf16(QByteArrayView bytes)
{
    const bool little = m_kind == Kind::Utf16Le;
    QString text;
    // The two extra places cover what the last call left. Three bytes after a held byte make two
    // units, and a held surrogate that finds no partner adds a U+FFFD: three characters, which is
    // 3 / 2 + 2.
    text.reserve(bytes.size() / 2 + 2);
    qsizetype at = 0;
    // In little-endian order the bytes 3D D8 give 0xD83D; in big-endian order D8 3D gives the same
    // unit.
    auto unit = [&](unsigned char a, unsigned char b) { return little ? char16_t(a | b << 8) : char16_t(a << 8 | b); };
    auto take = [&](char16_t code) {
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        const bool low = code >= 0xDC00 && code <= 0xDFFF;
        if (m_highSurrogate) {
            if (low) {
                text += QChar(m_highSurrogate);
                text += QChar(code);
                m_highSurrogate = 0;
                return;
            }
            // The held half has no partner, so it becomes U+FFFD, and the current unit is still
            // handled below. D83D 0041 gives U+FFFD and "A"; after D83D D83D the second one is
            // held in turn.
            text += QChar::ReplacementCharacter;
            m_highSurrogate = 0;
        }
        if (high)
            m_highSurrogate = code;
        else if (low)
            text += QChar::ReplacementCharacter;
        else
            text += QChar(code);
    };
    // The last call ended in the middle of a unit: its byte goes first, and the loop then starts
    // at index 1 to stay aligned.
    if (m_oddByte && !bytes.isEmpty()) {
        take(unit(*m_oddByte, static_cast<unsigned char>(bytes[0])));
        m_oddByte.reset();
        at = 1;
    }
    for (; at + 1 < bytes.size(); at += 2)
        take(unit(static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(bytes[at + 1])));
    if (at < bytes.size())
        m_oddByte = static_cast<unsigned char>(bytes[at]);
    // A byte-order mark that starts the text is not part of it.
    if (!m_bomChecked && !text.isEmpty()) {
        // Set with the first text produced, not with the first call, which may have brought just
        // one byte of the mark. From then on U+FEFF is an ordinary character and is kept.
        m_bomChecked = true;
        if (text.front() == QChar(0xFEFF))
            text.remove(0, 1);
    }
    return text;
}

// Gives what an unfinished character at the end of the body turns into; empty when nothing was
// held back. Call it after the last decode(). The kinds that fall to `default` keep no partial
// characters.
QString Decoder::finish()
{
    QString rest;
    switch (m_kind) {
    case Kind::Utf8:
        // One U+FFFD stands for the whole unfinished sequence, however many of its bytes had
        // arrived.
        if (m_toolkit->pending())
            rest = QString(QChar::ReplacementCharacter);
        break;
    case Kind::Toolkit: {
        // The table decoders keep an unfinished character to themselves:
        // an ASCII line end (after a return to ASCII where the encoding
        // switches sets) makes them give it up, as U+FFFD (or U+001A).
        const char* end = m_encoding == "ISO-2022-JP" ? "\x1b(B\n" : "\n";
        rest = QString(m_toolkit->decode(QByteArrayView(end, qsizetype(std::strlen(end)))));
        // This is the line end fed in just above, not one of the body's, which earlier decode()
        // calls have already returned.
        if (rest.endsWith(QLatin1Char('\n')))
            rest.chop(1);
        // Touches only the text the added line end brought out, so a U+001A that decode() returned
        // earlier stays as it was.
        rest.replace(QChar(0x1A), QChar::ReplacementCharacter);
        break;
    }
    case Kind::Utf16Le:
    case Kind::Utf16Be:
        if (m_highSurrogate || m_oddByte)
            rest = QString(QChar::ReplacementCharacter);
        // With both cleared, calling finish() again adds no second U+FFFD.
        m_highSurrogate = 0;
        m_oddByte.reset();
        break;
    default:
        break;
    }
    return rest;
}

// Whether the bytes are valid UTF-8 as a whole; empty input is. A sequence cut off at the end
// counts as an error, because a stateless decoder does not wait for more, so E2 82 alone gives
// false. A caller testing just the start of a body has to cut it between characters.
bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is not used, but the conversion to QString must come before hasError(): it does the
    // decoding that finds errors.
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// All or nothing: one invalid sequence makes the whole input Latin-1, where each byte becomes the
// character of the same number. "caf" followed by E9 is unfinished UTF-8 and so reads as "café". A
// leading UTF-8 mark is kept as U+FEFF here, whereas decoded() drops it.
QString utf8OrLatin1(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Uses a fresh Decoder, so no state passes between calls. finish() is part of the result: a
// character cut off at the end shows as U+FFFD instead of vanishing.
QString decoded(QByteArrayView bytes, const QByteArray& encoding)
{
    Decoder decoder(encoding);
    QString text = decoder.decode(bytes);
    text += decoder.finish();
    return text;
}

} // namespace brontel::encoding
