/*
 * Produces the framing of a multipart body as bytes, and the header value that announces it. A
 * body is head, content and partEnd for each part, then close, all with the one boundary from
 * newBoundary that contentType also names. The content itself is not written here; a file is
 * looked at only to guess its type.
 */
#include "core/multipart/Multipart.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <algorithm>

namespace brontel::multipart {

QString typeOf(const Part& part)
{
    // A text part ends here even with a blank type, and head then writes no Content-Type line.
    if (!part.type.trimmed().isEmpty() || !part.file)
        return part.type.trimmed();
    const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(part.value);
    // An empty file has no content to tell: its name does.
    if (type.name() == QLatin1String("application/x-zerosize"))
        return types.mimeTypeForFile(part.value, QMimeDatabase::MatchExtension).name();
    return type.name();
}

QByteArray quotedName(const QString& name)
{
    QByteArray out;
    for (const char c : name.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

QByteArray head(const Part& part, const QByteArray& boundary)
{
    QByteArray out =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedName(part.name) + '"';
    // Only the last path component is sent, so the local directory stays out of the body.
    if (part.file)
        out += "; filename=\"" + quotedName(QFileInfo(part.value).fileName()) + '"';
    out += "\r\n";
    const QString type = typeOf(part);
    if (!type.isEmpty())
        out += "Content-Type: " + type.toUtf8() + "\r\n";
    return out + "\r\n";
}

QByteArray partEnd()
{
    return QByteArrayLiteral("\r\n");
}

QByteArray close(const QByteArray& boundary)
{
    return "--" + boundary + "--\r\n";
}

QByteArray newBoundary(const QList<Part>& parts)
{
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (;;) {
        // 24 dashes and 24 random characters make 48 bytes, within the 70 that MIME allows. The
        // bound 62 is the alphabet's length without its terminating zero.
        QByteArray boundary(24, '-');
        for (int i = 0; i < 24; ++i)
            boundary += kAlphabet[QRandomGenerator::system()->bounded(62)];
        const bool held = std::any_of(parts.cbegin(), parts.cend(), [&boundary](const Part& part) {
            return part.name.toUtf8().contains(boundary) || part.type.toUtf8().contains(boundary) ||
                   (part.file ? QFileInfo(part.value).fileName() : part.value).toUtf8().contains(boundary);
        });
        if (!held)
            return boundary;
    }
}

bool keepsTypedType(const QString& typed)
{
    return typed.trimmed().startsWith(QLatin1String("multipart/"), Qt::CaseInsensitive);
}

QByteArray contentType(const QByteArray& typed, const QByteArray& boundary)
{
    // Cutting at the first semicolon drops typed parameters, an old boundary among them. An empty
    // value still splits into one empty element, so constFirst has something to return and the
    // default type is used.
    const QByteArray type = typed.split(';').constFirst().trimmed();
    return (keepsTypedType(QString::fromLatin1(type)) ? type : QByteArrayLiteral("multipart/form-data")) +
           "; boundary=" + boundary;
}

} // namespace brontel::multipart
