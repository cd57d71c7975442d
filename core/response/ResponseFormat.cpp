/*
 * Turns the pieces of an HTTP reply into display text and holds the limit on body size. A status
 * line takes the server's phrase once cleaned and cut, and falls back to a built-in table when
 * nothing is left of it. Header bytes go through the encoding helper, while a body is tried as
 * JSON before plain UTF-8. The size limit is one process-wide value, so a change to it is seen by
 * every later reader.
 */
#include "core/response/ResponseFormat.h"

#include "core/encoding/Encoding.h"

#include "core/json/JsonStream.h"

#include <QLocale>

namespace brontel::response {

QString standardPhrase(int status)
{
    struct Phrase
    {
        int status;
        const char* phrase;
    };
    static constexpr Phrase kPhrases[] = {
        {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {103, "Early Hints"},
        {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"},
        {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status"},
        {208, "Already Reported"}, {226, "IM Used"},
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
        {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
        {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Content Too Large"},
        {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"}, {418, "I'm a teapot"}, {421, "Misdirected Request"},
        {422, "Unprocessable Content"}, {423, "Locked"}, {424, "Failed Dependency"}, {425, "Too Early"},
        {426, "Upgrade Required"}, {428, "Precondition Required"}, {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
        {503, "Service Unavailable"}, {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"}, {508, "Loop Detected"},
        {510, "Not Extended"}, {511, "Network Authentication Required"},
    };
    for (const Phrase& phrase : kPhrases) {
        if (phrase.status == status)
            return QString::fromLatin1(phrase.phrase);
    }
    // statusLine() relies on the empty string here to show the bare number.
    return QString();
}

namespace {
// The longest reason phrase shown whole.
constexpr qsizetype kLongestPhrase = 200;
} // namespace

QString statusLine(int status, const QString& reason)
{
    // Control characters and separators become spaces; format and
    // bidirectional controls (a soft hyphen, a right-to-left override, a
    // zero-width space) go, as they do from a file name.
    QString phrase;
    // One place beyond the limit, because the loop stops only once a 201st character shows that
    // the phrase is too long.
    phrase.reserve(std::min<qsizetype>(reason.size(), kLongestPhrase + 1));
    for (const QChar c : reason) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Format)
            continue;
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            phrase += QLatin1Char(' ');
        else
            phrase += c;
        if (phrase.size() > kLongestPhrase)
            break;
    }
    // Trimming comes before the empty test below, so a phrase of nothing but spaces or controls
    // still gets the standard wording.
    phrase = phrase.trimmed();
    if (phrase.size() > kLongestPhrase) {
        qsizetype keep = kLongestPhrase;
        // A surrogate pair straddling the cut would leave half a character before the ellipsis, so
        // its first half goes too and 199 units are kept.
        if (phrase.at(keep - 1).isHighSurrogate())
            --keep;
        phrase = phrase.left(keep) + QChar(0x2026);
    }
    if (phrase.isEmpty())
        phrase = standardPhrase(status);
    // The phrase is substituted last, so a "%1" sent by the server is shown as it came and isn't
    // taken for a placeholder.
    return phrase.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(phrase);
}

QString sizeText(qint64 bytes)
{
    // 1536 gives "1.5 KB". MB is the largest unit, so 1 GiB reads "1024.0 MB".
    if (bytes <= 1023)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes <= 1048575)
        return QStringLiteral("%1 KB").arg(QString::number(double(bytes) * (1.0 / 1024), 'f', 1));
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) * (1.0 / 1048576), 'f', 1));
}

QString headerText(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QString text;
    // Both values go into a single arg() call, which fills the placeholders in one pass; chained
    // calls would let a "%2" in a header name swallow the value.
    for (const auto& header : headers)
        text +=
            QStringLiteral("%1: %2\n").arg(encoding::utf8OrLatin1(header.first), encoding::utf8OrLatin1(header.second));
    return text;
}

QString bodyText(const QByteArray& body)
{
    // With no indented form, the body falls through to plain decoding, where invalid bytes become
    // replacement characters.
    if (const auto text = json::indented(body))
        return QString::fromUtf8(*text);
    return QString::fromUtf8(body);
}

namespace {
qint64 g_maxBodyBytes = kMaxBodyBytes;
}

qint64 maxBodyBytes()
{
    return g_maxBodyBytes;
}

void setMaxBodyBytes(qint64 bytes)
{
    // Zero and negative values restore the default, so maxBodyBytes() is always positive.
    g_maxBodyBytes = bytes > 0 ? bytes : kMaxBodyBytes;
}

bool mayCarryBody(bool head, int status)
{
    return !head && !(status >= 100 && status <= 199) && status != 204 && status != 304;
}

} // namespace brontel::response
