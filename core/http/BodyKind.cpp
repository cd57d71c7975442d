/*
 * Decides from the content type and a body's first bytes how the body is decoded and shown.
 * charsetOf goes through its sources in a fixed order and takes the first one that names a charset
 * the decoder knows. kindOf takes such a charset along with the same type and bytes, because the
 * tests for binary content depend on it: NUL bytes are normal in UTF-16, and the UTF-8 check fits
 * only UTF-8. Nothing is kept between calls except the compiled patterns.
 */
#include "core/http/BodyKind.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace brontel::response {

namespace {

// The media type in lower case, without parameters: "Text/HTML; x" -> "text/html".
QByteArray mediaType(const QByteArray& contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

bool isJsonType(const QByteArray& type)
{
    return type == "application/json" || type.endsWith("+json");
}

// The canonical name of a charset a decoder knows; empty otherwise.
QByteArray known(const QByteArray& name)
{
    const QByteArray trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QByteArray();
    // The decoder is built only to learn whether Qt knows the name; name() then gives Qt's own
    // spelling of it.
    const QStringDecoder decoder(trimmed.constData());
    return decoder.isValid() ? QByteArray(decoder.name()) : QByteArray();
}

QByteArray declaredCharset(const QByteArray& contentType)
{
    // The value may be quoted and ends at a quote, a semicolon or white space: `; Charset="gbk";
    // x` captures gbk.
    static const QRegularExpression parameter(QStringLiteral(R"(;\s*charset\s*=\s*"?([^";\s]+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto match = parameter.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? known(match.captured(1).toLatin1()) : QByteArray();
}

QByteArray metaCharset(QByteArrayView head)
{
    // The lazy part may run over other attributes but not past the tag's ">", so one pattern finds
    // both the charset attribute and a charset inside content="text/html; charset=big5".
    static const QRegularExpression meta(QStringLiteral(R"(<meta\s[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_:.+-]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the ASCII markup can be searched before the real
    // charset is known.
    const auto match = meta.match(QString::fromLatin1(head.first(std::min<qsizetype>(head.size(), 1024))));
    return match.hasMatch() ? known(match.captured(1).toLatin1()) : QByteArray();
}

QByteArray bomCharset(QByteArrayView head)
{
    if (head.startsWith("\xef\xbb\xbf"))
        return QByteArrayLiteral("UTF-8");
    if (head.startsWith("\xff\xfe"))
        return QByteArrayLiteral("UTF-16LE");
    if (head.startsWith("\xfe\xff"))
        return QByteArrayLiteral("UTF-16BE");
    return QByteArray();
}

bool hasPictureSignature(QByteArrayView head)
{
    static const char* const signatures[] = {"\x89PNG\r\n\x1a\n", "\xff\xd8\xff", "GIF87a", "GIF89a"};
    for (const char* signature : signatures) {
        if (head.startsWith(signature))
            return true;
    }
    // These two signatures hold NUL bytes, so their length is given: read as a C string, each
    // would end at its first NUL.
    const QByteArrayView ico("\0\0\1\0", 4);
    const QByteArrayView tiffLittle("II*\0", 4);
    // "BM", the file size, then two reserved words that are zero: text
    // starting with "BM" is not taken for a bitmap.
    const bool bitmap = head.size() >= 14 && head.startsWith("BM") && head.sliced(6, 4) == QByteArrayView("\0\0\0\0", 4);
    return bitmap || head.startsWith(ico) || head.startsWith(tiffLittle) || head.startsWith("MM\0*") ||
           (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP");
}

bool namesBytes(const QByteArray& type)
{
    static const char* const prefixes[] = {"audio/", "video/", "font/"};
    for (const char* prefix : prefixes) {
        if (type.startsWith(prefix))
            return true;
    }
    static const char* const types[] = {"application/octet-stream", "application/pdf", "application/zip",
                                        "application/gzip", "application/x-gzip", "application/x-tar",
                                        "application/x-7z-compressed", "application/wasm",
                                        "application/x-protobuf", "application/vnd.ms-excel",
                                        "application/msword"};
    for (const char* bytes : types) {
        if (type == bytes)
            return true;
    }
    return false;
}

// More than one byte in ten a control character (not a tab or a line
// end) or not part of valid UTF-8.
bool looksBinaryAsUtf8(QByteArrayView head)
{
    qsizetype odd = 0;
    for (qsizetype at = 0; at < head.size();) {
        const auto byte = static_cast<unsigned char>(head[at]);
        if (byte < 0x80) {
            // Form feed and escape pass as text too; escape opens the colour sequences of terminal
            // output.
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1b)
                ++odd;
            ++at;
            continue;
        }
        // The lead byte gives the length: F0 to F4 four bytes, E0 to EF three, C2 to DF two. 80 to
        // C1 cannot start a sequence. F5 to FF come out as 3 here, which is why the next line
        // tests the upper end again.
        const int length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        bool valid = length > 0 && byte <= 0xF4;
        for (int i = 1; valid && i < length; ++i) {
            if (at + i >= head.size())
                break; // cut by the sniffed length: not counted against it
            valid = (static_cast<unsigned char>(head[at + i]) & 0xC0) == 0x80;
        }
        if (!valid) {
            // Only the lead byte is counted and skipped, as the byte after it may start something
            // valid: in C3 41, C3 is odd and 41 is read as "A".
            ++odd;
            ++at;
        } else {
            at += length;
        }
    }
    // Whole-number form of "more than a tenth": 1 odd byte in 10 gives 10 > 10, still text, and 2
    // give 20 > 10, binary. An empty head gives 0 > 0, text.
    return odd * 10 > head.size();
}

} // namespace

bool isUtf8(const QByteArray& charset)
{
    // No charset counts as UTF-8, so kindOf runs its UTF-8 check for an empty name as well.
    return charset.isEmpty() || charset.compare("UTF-8", Qt::CaseInsensitive) == 0;
}

QByteArray charsetOf(const QByteArray& contentType, QByteArrayView head)
{
    const QByteArray type = mediaType(contentType);
    if (isJsonType(type))
        return QByteArrayLiteral("UTF-8");
    QByteArray charset = declaredCharset(contentType);
    // A <meta> tag shown inside, say, a text/plain body says nothing about that body, so other
    // types are not searched.
    if (charset.isEmpty() && (type.isEmpty() || type == "text/html" || type == "application/xhtml+xml"))
        charset = metaCharset(head);
    if (charset.isEmpty())
        charset = bomCharset(head);
    return charset.isEmpty() ? QByteArrayLiteral("UTF-8") : charset;
}

BodyKind kindOf(const QByteArray& contentType, QByteArrayView head, const QByteArray& charset)
{
    const QByteArray type = mediaType(contentType);
    // Has to come before namesBytes: a PNG sent as application/octet-stream is then still a
    // picture. SVG is XML text and goes on to the tests below.
    if (hasPictureSignature(head) || (type.startsWith("image/") && type != "image/svg+xml"))
        return BodyKind::Picture;
    if (namesBytes(type))
        return BodyKind::Binary;
    const QByteArray upper = charset.toUpper();
    const bool wide = upper.startsWith("UTF-16") || upper.startsWith("UTF-32");
    // In UTF-16 and UTF-32 plain ASCII text is full of NUL bytes ("h" is 68 00 in UTF-16LE), so
    // there they prove nothing.
    if (!wide && head.contains('\0'))
        return BodyKind::Binary;
    // Text in another charset is often invalid UTF-8, GBK for one, and would be counted as binary
    // here.
    if (isUtf8(charset) && looksBinaryAsUtf8(head))
        return BodyKind::Binary;
    return BodyKind::Text;
}

} // namespace brontel::response
