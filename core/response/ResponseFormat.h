#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace brontel::response {

// The standard reason phrase of a status code (RFC 9110, and the common
// registered ones); empty for a code without one.
//     200 -> "OK", 201 -> "Created", 404 -> "Not Found", 418 -> "I'm a teapot", 299 -> ""
QString standardPhrase(int status);

// The status line as shown: the code and the server's own reason phrase,
// or the standard phrase when the server sent none (HTTP/2 has none);
// control characters and line separators in the phrase are shown as
// spaces, format and bidirectional controls are left out, and a phrase
// longer than 200 characters is cut there with "…".
//     (201, "Created") -> "201 Created", (404, "") -> "404 Not Found",
//     (200, "Fine") -> "200 Fine", (299, "") -> "299"
QString statusLine(int status, const QString& reason);

// Body size as shown beside the status:
//     1023 -> "1023 B", 1024 -> "1.0 KB", 1048575 -> "1024.0 KB", 1048576 -> "1.0 MB"
QString sizeText(qint64 bytes);

// "Name: value\n" per header, in the order given.
QString headerText(const QList<QPair<QByteArray, QByteArray>>& headers);

// The body as shown: a JSON document indented (keys sorted, four spaces,
// numbers and members as they came; see json::Document),
// anything else (a lone scalar, invalid JSON, nothing) decoded from UTF-8 as is.
QString bodyText(const QByteArray& body);

// The most the program keeps of one response body: 1 GiB. A body announced
// or grown beyond it is stopped there, and what arrived is shown.
constexpr qint64 kMaxBodyBytes = qint64(1) << 30;
qint64 maxBodyBytes();
// Tests lower the limit to try it with small bodies; 0 or less restores it.
void setMaxBodyBytes(qint64 bytes);

// Whether a reply can carry a body at all: the reply to HEAD, and 1xx, 204
// and 304 replies carry none, whatever length they announce.
bool mayCarryBody(bool head, int status);

} // namespace brontel::response
