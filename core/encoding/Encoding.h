#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace brontel::encoding {

namespace detail {
// The toolkit's decoder, which can say whether a character is left
// unfinished at the end of what it was given.
class ToolkitDecoder : public QStringDecoder
{
public:
    using QStringDecoder::QStringDecoder;
    bool pending() const { return state.remainingChars > 0; }
};
} // namespace detail

// The encoding a label names, by the web's table of labels (the one every
// browser decodes by): the label is trimmed and compared without case, and
// the encoding comes back under its own name. Empty for a label the table
// does not hold (utf-7, utf-32, nonsense).
//     "latin1", "US-ASCII", "iso-8859-1"  -> "windows-1252"
//     "gb2312"                            -> "GBK"
//     " Shift-JIS "                       -> "Shift_JIS"
//     "hz-gb-2312", "iso-2022-kr"         -> "replacement"
//     "utf-16"                            -> "UTF-16LE"
QByteArray forLabel(QByteArrayView label);

// The encoding a byte-order mark at the start of `bytes` names: "UTF-8",
// "UTF-16LE" or "UTF-16BE"; empty without one.
QByteArray byteOrderMark(QByteArrayView bytes);

// Decodes bytes in one of the encodings forLabel() names (UTF-8 for an
// empty or unknown name) a piece at a time: a character split between
// pieces is decoded whole, a byte-order mark at the very start is dropped,
// and bytes that are not text in the encoding become U+FFFD.
class Decoder
{
public:
    explicit Decoder(const QByteArray& encoding = QByteArray());

    QString decode(QByteArrayView bytes);
    // Ends the bytes: a character they left unfinished becomes one U+FFFD.
    QString finish();

    // The encoding decoded, by its name in the table.
    QByteArray encoding() const { return m_encoding; }

private:
    enum class Kind { Toolkit, Utf8, Utf16Le, Utf16Be, Latin16, UserDefined, Replacement };

    QString decodeUtf16(QByteArrayView bytes);

    QByteArray m_encoding;
    Kind m_kind = Kind::Utf8;
    // The toolkit's decoder (its UTF-8 one, or a table one).
    std::optional<detail::ToolkitDecoder> m_toolkit;
    bool m_bomChecked = false;
    bool m_replaced = false;
    // UTF-16: a byte left over, and a high surrogate waiting for its pair.
    std::optional<unsigned char> m_oddByte;
    char16_t m_highSurrogate = 0;
};

// Bytes of a header line as text, as browsers read them: UTF-8 when they
// are valid UTF-8, Latin-1 otherwise (every byte one character).
// Whether `bytes` are well-formed UTF-8.
bool isUtf8(QByteArrayView bytes);
QString utf8OrLatin1(QByteArrayView bytes);

// The whole of `bytes` decoded in `encoding`, ended with finish().
QString decoded(QByteArrayView bytes, const QByteArray& encoding);

} // namespace brontel::encoding
