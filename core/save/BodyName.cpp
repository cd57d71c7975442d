/*
 * Proposes a file name for saving a response body. Candidates are tried in order: the extended
 * file name of the Content-Disposition header, its plain file name, the last part of the URL path,
 * then a fixed word. Each outside candidate is stripped of folders, refused characters and edge
 * dots, shortened, and kept off Windows device names; one that ends up empty gives way to the
 * next. An extension derived from the content type is added last, and only to a name without a
 * dot.
 */
#include "core/save/BodyName.h"

#include "core/encoding/Encoding.h"

#include <QList>
#include <QPair>
#include <QStringDecoder>
#include <QStringList>

namespace brontel::save {

namespace {

// The parameters of a header value: name (lower case) and value, quoted
// strings unquoted.
QList<QPair<QByteArray, QByteArray>> parameters(const QByteArray& value)
{
    // Text before the first semicolon, such as "attachment", is skipped. Here i stands on the
    // semicolon that opens the next parameter, and -1 ends the loop.
    QList<QPair<QByteArray, QByteArray>> out;
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        const qsizetype eq = value.indexOf('=', i);
        const qsizetype semi = value.indexOf(';', i);
        // A piece with no equals sign before its semicolon is no parameter; without this test its
        // text would be glued to the next name.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            i = semi;
            continue;
        }
        const QByteArray name = value.mid(i, eq - i).trimmed().toLower();
        qsizetype at = eq + 1;
        while (at < value.size() && value.at(at) == ' ')
            ++at;
        QByteArray text;
        if (at < value.size() && value.at(at) == '"') {
            // A backslash makes the next character literal, so \" doesn't end the string. A
            // semicolon inside the quotes is kept: filename="a;b.txt" gives a;b.txt. An unclosed
            // string runs to the end of the value.
            for (++at; at < value.size() && value.at(at) != '"'; ++at) {
                if (value.at(at) == '\\' && at + 1 < value.size())
                    ++at;
                text += value.at(at);
            }
            i = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            i = end;
        }
        out.append({name, text});
    }
    return out;
}

// filename*=charset'language'percent-encoded
QString extendedValue(const QByteArray& value)
{
    // UTF-8''na%C3%AFve.txt gives "naïve.txt". A missing quote mark, another charset or invalid
    // UTF-8 gives an empty string, which sends proposedName() on to the plain file name.
    const qsizetype first = value.indexOf('\'');
    const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    if (second < 0)
        return QString();
    const QByteArray charset = value.left(first).toLower();
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.mid(second + 1));
    if (charset == "iso-8859-1")
        return QString::fromLatin1(bytes);
    if (charset != "utf-8")
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // it.
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

QString extensionFor(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    static const QList<QPair<QByteArray, QString>> kinds = {
        {"application/json", QStringLiteral("json")},
        {"text/html", QStringLiteral("html")},
        {"text/plain", QStringLiteral("txt")},
        {"text/css", QStringLiteral("css")},
        {"text/csv", QStringLiteral("csv")},
        {"text/xml", QStringLiteral("xml")},
        {"application/xml", QStringLiteral("xml")},
        {"application/javascript", QStringLiteral("js")},
        {"text/javascript", QStringLiteral("js")},
        {"application/pdf", QStringLiteral("pdf")},
        {"application/zip", QStringLiteral("zip")},
        {"application/gzip", QStringLiteral("gz")},
        {"image/png", QStringLiteral("png")},
        {"image/jpeg", QStringLiteral("jpg")},
        {"image/gif", QStringLiteral("gif")},
        {"image/webp", QStringLiteral("webp")},
        {"image/svg+xml", QStringLiteral("svg")},
        {"image/x-icon", QStringLiteral("ico")},
        {"application/octet-stream", QStringLiteral("bin")},
    };
    // Exact types are tried before the suffixes, so image/svg+xml gives "svg" and not "xml", while
    // application/problem+json reaches the suffix test and gives "json".
    for (const auto& [name, extension] : kinds) {
        if (type == name)
            return extension;
    }
    if (type.endsWith("+json"))
        return QStringLiteral("json");
    if (type.endsWith("+xml"))
        return QStringLiteral("xml");
    return QString();
}

// Characters a name never keeps: controls (C0, DEL, C1), the ones file
// systems refuse, line and paragraph separators, and format characters:
// the bidirectional controls that make a name read other than it is
// ("evil\u202etxt.exe" shows as "evilexe.txt") and the invisible ones
// (zero-width space, soft hyphen, byte-order mark).
bool isRefused(char32_t c)
{
    // Slashes aren't tested, since plainName() has already cut the folders away. The 0x10000 bound
    // guards the narrowing to 16 bits: without it U+1002A would be taken for "*" (U+002A).
    const QChar::Category category = QChar::category(c);
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
           (c < 0x10000 && QStringView(u":*?\"<>|").contains(QChar(char16_t(c))));
}

// The device names Windows reserves, with or without an extension.
bool isReservedOnWindows(const QString& name)
{
    // Only the part before the first dot counts, so "nul.tar.gz" is reserved too.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    if (devices.contains(stem))
        return true;
    const bool port = stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"));
    // COM1 to COM9 and LPT1 to LPT9 match; "COM10" and "COMA" don't.
    return port && stem.size() == 4 && stem.at(3) >= u'1' && stem.at(3) <= u'9';
}

// At most `bytes` of UTF-8, cut between whole characters.
QString cutToBytes(const QString& text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair is measured and taken as one step of four bytes, as neither half can be
        // encoded alone.
        const qsizetype units = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const qsizetype size = QStringView(text).sliced(at, units).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        at += units;
    }
    return text.left(at);
}

// A file name's longest form: 200 characters and 255 bytes of UTF-8, the
// extension kept when the stem can be cut instead.
QString fitted(const QString& name)
{
    constexpr qsizetype kMostChars = 200;
    constexpr qsizetype kMostBytes = 255;
    if (name.size() <= kMostChars && name.toUtf8().size() <= kMostBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // An extension counts only up to 16 characters, dot included, and not when the dot comes
    // first. This also leaves the stem at least 184 characters, so back() below never meets an
    // empty string.
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    const QString stem = name.left(name.size() - extension.size());
    // Bytes are cut first, then characters. 300 letters "a" plus ".txt" shrink to 251, then to
    // 196, making 200 with the extension; 100 three-byte characters plus ".txt" keep 83, making
    // 253 bytes.
    QString cut = cutToBytes(stem, kMostBytes - extension.toUtf8().size());
    if (cut.size() > kMostChars - extension.size()) {
        cut.truncate(kMostChars - extension.size());
        if (cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut + extension;
}

// No dots or spaces at either end: a leading dot hides a file, and Windows
// drops trailing ones (". ." would be the folder itself).
QString trimmedName(QString name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    while (end > start && (name.at(end - 1) == u'.' || name.at(end - 1).isSpace()))
        --end;
    return name.mid(start, end - start);
}

} // namespace

QString plainName(const QString& name)
{
    // No folders, whichever separator.
    const QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // Going by whole code points lets isRefused() judge characters beyond 16 bits, which would
    // otherwise arrive as two surrogates.
    QString kept;
    for (const char32_t c : last.toUcs4()) {
        if (!isRefused(c))
            kept += QString::fromUcs4(&c, 1);
    }
    // The inner trim keeps edge dots from counting towards the length; the outer one removes a dot
    // or space that the cut has left at the end. The device test has to follow, because "..con"
    // becomes "con" only here.
    kept = trimmedName(fitted(trimmedName(kept)));
    // The prefix counts in the name's length too.
    if (isReservedOnWindows(kept))
        kept = trimmedName(fitted(QLatin1Char('_') + kept));
    return kept;
}

QString proposedName(const QByteArray& contentDisposition, const QUrl& url, const QByteArray& contentType)
{
    QString name;
    QString plain;
    for (const auto& [key, value] : parameters(contentDisposition)) {
        // A repeated filename* replaces the earlier one, whereas the first non-empty filename
        // stays. The order of the two in the header doesn't matter, as they are collected apart.
        if (key == "filename*")
            name = extendedValue(value);
        else if (key == "filename" && plain.isEmpty())
            plain = encoding::utf8OrLatin1(value);
    }
    name = plainName(name);
    if (name.isEmpty())
        name = plainName(plain);
    if (name.isEmpty()) {
        // The path is decoded before it is split, so an encoded slash separates as well:
        // "/files/a%2Fb.txt" gives "b.txt".
        const QString path = url.path(QUrl::FullyDecoded);
        name = plainName(path.mid(path.lastIndexOf(u'/') + 1));
    }
    if (name.isEmpty())
        name = QStringLiteral("response");
    const QString extension = extensionFor(contentType);
    // "report" sent as application/json becomes "report.json", while "v1.2" stays as it is.
    // Fitting again makes room by shortening the stem, so the new extension survives on a name
    // already at full length.
    if (!extension.isEmpty() && !name.contains(u'.'))
        name = fitted(name + QLatin1Char('.') + extension);
    return name;
}

} // namespace brontel::save
