#pragma once

// Reads a multipart/form-data body as a server does, for tests to compare
// what arrived part by part.
#include <QByteArray>
#include <QList>

namespace testsupport {

struct ReceivedPart
{
    QByteArray name;
    QByteArray fileName; // as written between the quotes; empty for a text
    bool hasFileName = false;
    QByteArray type; // the part's Content-Type, empty for none
    QByteArray bytes;

    bool operator==(const ReceivedPart& other) const
    {
        return name == other.name && fileName == other.fileName && hasFileName == other.hasFileName &&
               type == other.type && bytes == other.bytes;
    }
};

// The boundary a Content-Type names; empty when it names none.
inline QByteArray boundaryOf(const QByteArray& contentType)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return QByteArray();
    QByteArray boundary = contentType.mid(at + 9);
    const qsizetype end = boundary.indexOf(';');
    return (end < 0 ? boundary : boundary.left(end)).trimmed();
}

// The value of `key="…"` in a Content-Disposition line.
inline QByteArray quotedParameter(const QByteArray& line, const QByteArray& key, bool* found = nullptr)
{
    const QByteArray start = "; " + key + "=\"";
    const qsizetype at = line.indexOf(start);
    if (found)
        *found = at >= 0;
    if (at < 0)
        return QByteArray();
    const qsizetype from = at + start.size();
    return line.mid(from, line.indexOf('"', from) - from);
}

// The parts of `body`, or nothing when it is not a well-formed form with
// that boundary (a part without its CRLF before the next delimiter, no
// closing delimiter, bytes after it).
inline QList<ReceivedPart> formParts(const QByteArray& contentType, const QByteArray& body, bool* wellFormed)
{
    *wellFormed = false;
    QList<ReceivedPart> parts;
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(QByteArray(delimiter + "\r\n")))
        return parts;
    qsizetype at = delimiter.size() + 2;
    for (;;) {
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), at);
        if (headEnd < 0 || next < 0 || headEnd > next)
            return {};
        ReceivedPart part;
        for (const QByteArray& line : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-disposition: form-data")) {
                part.name = quotedParameter(trimmed, "name");
                part.fileName = quotedParameter(trimmed, "filename", &part.hasFileName);
            } else if (trimmed.toLower().startsWith("content-type:")) {
                part.type = trimmed.mid(13).trimmed();
            }
        }
        part.bytes = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        at = next + 2 + delimiter.size();
        if (body.mid(at) == "--\r\n") {
            *wellFormed = true;
            return parts;
        }
        if (body.mid(at, 2) != "\r\n")
            return {};
        at += 2;
    }
}

} // namespace testsupport
