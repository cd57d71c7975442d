#include "core/response/BodyKind.h"

#include "core/encoding/Encoding.h"

#include <QList>

#include <cstring>
#include <optional>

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

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// A token character (RFC 9110).
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// The charset parameter of a content type, read as RFC 9110 writes
// parameters: `;` OWS token "=" ( token / quoted-string ) OWS. A
// parameter that does not read so (spaces around "=", a comma in the
// value) is passed over; "charset" inside another parameter's quoted value
// is that value's.
QByteArray charsetParameter(QByteArrayView type)
{
    qsizetype at = type.indexOf(';');
    if (at < 0)
        return QByteArray();
    const qsizetype size = type.size();
    auto skipOws = [&] {
        while (at < size && (type[at] == ' ' || type[at] == '\t'))
            ++at;
    };
    // Passes a quoted-string, at its opening quote; false when it is not closed.
    auto skipQuoted = [&](QByteArray* value) {
        for (++at; at < size; ++at) {
            if (type[at] == '\\' && at + 1 < size) {
                ++at;
            } else if (type[at] == '"') {
                ++at;
                return true;
            }
            if (value)
                value->append(type[at]);
        }
        return false;
    };
    // Moves to the next ';' outside a quoted-string.
    auto resync = [&] {
        while (at < size && type[at] != ';') {
            if (type[at] == '"')
                skipQuoted(nullptr);
            else
                ++at;
        }
    };
    while (at < size) {
        ++at; // the ';'
        skipOws();
        const qsizetype nameStart = at;
        while (at < size && isTokenChar(type[at]))
            ++at;
        const QByteArrayView name = type.sliced(nameStart, at - nameStart);
        if (name.isEmpty() || at >= size || type[at] != '=') {
            resync();
            continue;
        }
        ++at;
        QByteArray value;
        bool read = false;
        if (at < size && type[at] == '"') {
            read = skipQuoted(&value);
        } else {
            const qsizetype valueStart = at;
            while (at < size && isTokenChar(type[at]))
                ++at;
            value = type.sliced(valueStart, at - valueStart).toByteArray();
            read = !value.isEmpty();
        }
        skipOws();
        if (!read || (at < size && type[at] != ';')) {
            resync();
            continue;
        }
        if (name.compare("charset", Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

// The charset named in a meta element's content="…" (the part after
// "charset", an "=", and the label, quoted or up to a space or ';').
QByteArray charsetInContent(QByteArrayView value)
{
    qsizetype at = 0;
    for (;;) {
        const qsizetype found = QByteArrayView(value).sliced(at).indexOf("charset");
        if (found < 0)
            return QByteArray();
        at += found + 7;
        while (at < value.size() && isSpace(value[at]))
            ++at;
        if (at >= value.size() || value[at] != '=')
            continue;
        ++at;
        while (at < value.size() && isSpace(value[at]))
            ++at;
        if (at >= value.size())
            return QByteArray();
        if (value[at] == '"' || value[at] == '\'') {
            const qsizetype close = value.sliced(at + 1).indexOf(value[at]);
            if (close < 0)
                return QByteArray();
            return encoding::forLabel(value.sliced(at + 1, close));
        }
        qsizetype end = at;
        while (end < value.size() && !isSpace(value[end]) && value[end] != ';')
            ++end;
        return encoding::forLabel(value.sliced(at, end - at));
    }
}

// Reads the HTML prescan's attributes from a position in the head.
class Prescan
{
public:
    explicit Prescan(QByteArrayView head) : m_head(head) {}

    QByteArray run()
    {
        while (m_at < m_head.size()) {
            if (startsWith("<!--")) {
                // To the first "-->" whose dashes may be the opening ones.
                const qsizetype end = m_head.sliced(m_at + 2).indexOf("-->");
                if (end < 0)
                    return QByteArray();
                m_at += 2 + end + 3;
            } else if (startsWithNoCase("<meta") && m_at + 5 < m_head.size() &&
                       (isSpace(m_head[m_at + 5]) || m_head[m_at + 5] == '/')) {
                m_at += 5;
                std::optional<QByteArray> charset = meta();
                if (!charset)
                    return QByteArray(); // the head ended inside the element
                if (!charset->isEmpty())
                    return *charset;
            } else if (m_head[m_at] == '<' && m_at + 1 < m_head.size() &&
                       (isLetter(m_head[m_at + 1]) ||
                        (m_head[m_at + 1] == '/' && m_at + 2 < m_head.size() && isLetter(m_head[m_at + 2])))) {
                // A tag: its name, then its attributes, passed over.
                while (m_at < m_head.size() && !isSpace(m_head[m_at]) && m_head[m_at] != '>')
                    ++m_at;
                for (;;) {
                    QByteArray name, value;
                    const int got = attribute(name, value);
                    if (got < 0)
                        return QByteArray();
                    if (got == 0)
                        break;
                }
                ++m_at;
            } else if (startsWith("<!") || startsWith("</") || startsWith("<?")) {
                const qsizetype end = m_head.sliced(m_at + 1).indexOf('>');
                if (end < 0)
                    return QByteArray();
                m_at += 1 + end + 1;
            } else {
                ++m_at;
            }
        }
        return QByteArray();
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
    bool startsWith(const char* text) const { return m_head.sliced(m_at).startsWith(text); }
    bool startsWithNoCase(const char* text) const
    {
        const qsizetype size = qsizetype(std::strlen(text));
        return m_head.size() - m_at >= size &&
               m_head.sliced(m_at, size).compare(QByteArrayView(text, size), Qt::CaseInsensitive) == 0;
    }

    // The charset a meta element names when it counts; empty when it does
    // not; nothing when the head ends inside it.
    std::optional<QByteArray> meta()
    {
        QList<QByteArray> seen;
        bool gotPragma = false;
        int needPragma = -1; // unknown, no, yes
        QByteArray charset;
        for (;;) {
            QByteArray name, value;
            const int got = attribute(name, value);
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            if (seen.contains(name))
                continue;
            seen.append(name);
            if (name == "http-equiv") {
                gotPragma = gotPragma || value == "content-type";
            } else if (name == "content") {
                const QByteArray named = charsetInContent(value);
                if (!named.isEmpty() && charset.isEmpty()) {
                    charset = named;
                    needPragma = 1;
                }
            } else if (name == "charset") {
                charset = encoding::forLabel(value);
                needPragma = 0;
            }
        }
        ++m_at;
        if (needPragma < 0 || (needPragma == 1 && !gotPragma) || charset.isEmpty())
            return QByteArray();
        // A page cannot say it is UTF-16 in bytes that read as ASCII.
        if (charset.startsWith("UTF-16"))
            return QByteArrayLiteral("UTF-8");
        if (charset == "x-user-defined")
            return QByteArrayLiteral("windows-1252");
        return charset;
    }

    // One attribute, name and value in lower case: 1 when read, 0 at the
    // tag's end (at its '>'), -1 when the head ends first.
    int attribute(QByteArray& name, QByteArray& value)
    {
        const qsizetype size = m_head.size();
        while (m_at < size && (isSpace(m_head[m_at]) || m_head[m_at] == '/'))
            ++m_at;
        if (m_at >= size)
            return -1;
        if (m_head[m_at] == '>')
            return 0;
        for (;; ++m_at) {
            if (m_at >= size)
                return -1;
            const char c = m_head[m_at];
            if (c == '=' && !name.isEmpty()) {
                ++m_at;
                break;
            }
            if (isSpace(c)) {
                while (m_at < size && isSpace(m_head[m_at]))
                    ++m_at;
                if (m_at >= size)
                    return -1;
                if (m_head[m_at] != '=')
                    return 1;
                ++m_at;
                break;
            }
            if (c == '/' || c == '>')
                return 1;
            name.append(lower(c));
        }
        while (m_at < size && isSpace(m_head[m_at]))
            ++m_at;
        if (m_at >= size)
            return -1;
        const char quote = m_head[m_at];
        if (quote == '"' || quote == '\'') {
            for (++m_at; m_at < size; ++m_at) {
                if (m_head[m_at] == quote) {
                    ++m_at;
                    return 1;
                }
                value.append(lower(m_head[m_at]));
            }
            return -1;
        }
        if (quote == '>')
            return 1;
        for (; m_at < size; ++m_at) {
            const char c = m_head[m_at];
            if (isSpace(c) || c == '>')
                return 1;
            value.append(lower(c));
        }
        return -1;
    }

    QByteArrayView m_head;
    qsizetype m_at = 0;
};

QByteArray metaCharset(QByteArrayView head)
{
    return Prescan(head.first(std::min<qsizetype>(head.size(), 1024))).run();
}

// What the start of a body holds, read as UTF-8: control characters (not
// a tab, a line end or an escape), bytes that are not part of UTF-8, and
// characters beyond ASCII that are. A sequence cut by the end of what was
// looked at counts as UTF-8.
struct Utf8Tally
{
    qsizetype controls = 0;
    qsizetype invalid = 0;
    qsizetype wide = 0;

    explicit Utf8Tally(QByteArrayView head)
    {
        for (qsizetype at = 0; at < head.size();) {
            const auto byte = static_cast<unsigned char>(head[at]);
            if (byte < 0x80) {
                if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1b)
                    ++controls;
                ++at;
                continue;
            }
            const int length = byte >= 0xF0 && byte <= 0xF4   ? 4
                               : byte >= 0xE0 && byte <= 0xEF ? 3
                               : byte >= 0xC2 && byte <= 0xDF ? 2
                                                              : 0;
            int i = 1;
            while (length > 0 && i < length && at + i < head.size() &&
                   (static_cast<unsigned char>(head[at + i]) & 0xC0) == 0x80)
                ++i;
            if (length > 0 && (i == length || at + i == head.size())) {
                ++wide;
                at += i;
            } else {
                ++invalid;
                ++at;
            }
        }
    }

    // Text with more characters beyond ASCII that are UTF-8 than bytes
    // that are not is taken for UTF-8.
    bool mostlyUtf8() const { return invalid == 0 || wide > invalid; }
    // More than one byte in ten a control character or not UTF-8.
    bool looksBinary(qsizetype size) const { return (controls + invalid) * 10 > size; }
};

// Whether a media type names a text format.
bool isTextType(const QByteArray& type)
{
    static const char* const types[] = {"application/xml", "application/javascript", "application/ecmascript",
                                        "application/x-www-form-urlencoded", "application/x-sh"};
    if (type.startsWith("text/") || isJsonType(type) || type.endsWith("+xml"))
        return true;
    for (const char* text : types) {
        if (type == text)
            return true;
    }
    return false;
}

bool hasPictureSignature(QByteArrayView head)
{
    static const char* const signatures[] = {"\x89PNG\r\n\x1a\n", "\xff\xd8\xff", "GIF87a", "GIF89a"};
    for (const char* signature : signatures) {
        if (head.startsWith(signature))
            return true;
    }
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

} // namespace

QByteArray declaredCharset(const QByteArray& contentType)
{
    return encoding::forLabel(charsetParameter(contentType));
}

bool isUtf8(const QByteArray& charset)
{
    return charset.isEmpty() || charset.compare("UTF-8", Qt::CaseInsensitive) == 0;
}

QByteArray charsetOf(const QByteArray& contentType, QByteArrayView head)
{
    const QByteArray type = mediaType(contentType);
    if (isJsonType(type))
        return QByteArrayLiteral("UTF-8");
    QByteArray charset = encoding::byteOrderMark(head);
    if (charset.isEmpty())
        charset = declaredCharset(contentType);
    if (charset.isEmpty() && (type.isEmpty() || type == "text/html" || type == "application/xhtml+xml"))
        charset = metaCharset(head);
    if (charset.isEmpty())
        charset = Utf8Tally(head).mostlyUtf8() ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("windows-1252");
    return charset;
}

BodyKind kindOf(const QByteArray& contentType, QByteArrayView head, const QByteArray& charset)
{
    if (hasPictureSignature(head))
        return BodyKind::Picture;
    const QByteArray type = mediaType(contentType);
    if (namesBytes(type))
        return BodyKind::Binary;
    const bool pictureType = type.startsWith("image/") && type != "image/svg+xml";
    const auto bytes = pictureType ? BodyKind::Picture : BodyKind::Binary;
    if (!charset.startsWith("UTF-16") && head.contains('\0'))
        return bytes;
    // A text type is text, decoded by the rules of charsetOf(); a body of
    // another type, or none, is text when its bytes read as text (a picture
    // type whose body has no picture's signature and reads as text is, say,
    // an error page, and shown as one).
    if (isTextType(type))
        return BodyKind::Text;
    if ((isUtf8(charset) || charset == "windows-1252") && Utf8Tally(head).looksBinary(head.size()))
        return bytes;
    return BodyKind::Text;
}

bool typeSaidPicture(const QByteArray& contentType, BodyKind kind)
{
    const QByteArray type = mediaType(contentType);
    return kind == BodyKind::Text && type.startsWith("image/") && type != "image/svg+xml";
}

} // namespace brontel::response
