#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace brontel::dispatch {

// The methods the selector offers, in its order:
//     GET, POST, PUT, DELETE, PATCH, HEAD, OPTIONS
const QStringList& methods();

// GET, HEAD, DELETE and OPTIONS send no body (case-sensitive).
//     "GET" -> true, "POST" -> false, "get" -> false
bool hasNoBody(const QString& method);

// A header name is a token (RFC 9110): ASCII letters, digits and
// !#$%&'*+-.^_`|~, at least one of them.
//     "X-Trace" -> true, "Bad Name" -> false, "" -> false, "名字" -> false
bool isHeaderName(const QString& name);

// The usable header lines of the editor's text, in order: split at "\n",
// each cut at its first ":", name and value trimmed. Lines whose name is not
// a header name (no ":", nothing before it, a space or another character a
// name cannot hold) are left out, as are blank lines; a later line for the
// same name is kept as well.
//     "A: 1\n:x\nnone\nB:\nBad Name: 2" -> {("A", "1"), ("B", "")}
QList<QPair<QString, QString>> headerLines(const QString& text);

// The value of the first usable line of that name (any case), when there is one.
//     ("Content-Type: a/b\nX: 1", "content-type") -> "a/b";  ("X: 1", "Y") -> nothing
std::optional<QString> headerValue(const QString& text, const QString& name);

// The lines headerLines() leaves out, blank lines aside, trimmed, in order:
// what the user typed and the request does not carry.
//     "A: 1\n:x\n\nnone\nBad Name: 2" -> {":x", "none", "Bad Name: 2"}
QStringList unsentHeaderLines(const QString& text);

// The header lines as they go on the wire: the lines of one name (in any
// case) joined on the first one's place, with "; " for Cookie and ", " for
// any other name, as RFC 9110 allows a list to be written; of Host lines,
// the first (a request has one host).
//     "X: 1\nY: a\nx: 2\nCookie: a=1\nCookie: b=2"
//  -> {("X", "1, 2"), ("Y", "a"), ("Cookie", "a=1; b=2")}
QList<QPair<QString, QString>> sentHeaders(const QString& text);

// A URL typed without a scheme goes to http://, as curl and every tool of
// the trade take it; anything with "://" stays, as do a blank text and the
// schemes written without it (data:, file:, mailto:, javascript:, about:,
// qrc:), which are not sent.
//     "127.0.0.1:8080/x" -> "http://127.0.0.1:8080/x", "localhost:8080" -> "http://localhost:8080"
QString withScheme(const QString& url);

// The URL with the query text appended: after "&" when the URL already
// holds a "?", else after "?", and before a fragment; unchanged for an
// empty query.
//     ("http://h/get", "a=1") -> "http://h/get?a=1", ("http://h/get?x=0", "a=1") -> "http://h/get?x=0&a=1"
//     ("http://h/a#top", "x=1") -> "http://h/a?x=1#top"
QString withQuery(const QString& url, const QString& query);

// Whether the URL's scheme is http or https (in any case): the only ones
// this tool sends.
//     "http://h/" -> true, "HTTPS://h/" -> true, "file:///etc/hostname" -> false, "ftp://h/" -> false
bool isHttpScheme(const QString& url);

// "{{host}}" replaced by `host`, then "{{port}}" by "80" (literal,
// case-sensitive).
//     ("http://{{host}}:{{port}}/", "h") -> "http://h:80/"
QString applyVariables(const QString& text, const QString& host);
// The same two variables by name, for a .http file's own to go over:
//     "h" -> {host: "h", port: "80"}
QHash<QString, QString> builtInVariables(const QString& host);

} // namespace brontel::dispatch
