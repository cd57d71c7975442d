#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace brontel::dispatch {

// The methods the selector offers, in its order:
//     GET, POST, PUT, DELETE, PATCH, HEAD, OPTIONS
const QStringList& methods();

// GET, HEAD, DELETE and OPTIONS send no body (case-sensitive).
//     "GET" -> true, "POST" -> false, "get" -> false
bool hasNoBody(const QString& method);

// The method selector's text colour:
//     GET, HEAD, OPTIONS -> #10B981; POST -> #60A5FA; PUT, PATCH -> #F59E0B; anything else -> #EF4444
QString methodColor(const QString& method);

// The usable header lines of the editor's text, in order: split at "\n",
// each cut at its first ":", name and value trimmed. Lines without a ":" or
// starting with one are skipped; a later line for the same name is kept as
// well (the sender lets it replace the earlier one).
//     "A: 1\n:x\nnone\nB:" -> {("A", "1"), ("B", "")}
QList<QPair<QString, QString>> headerLines(const QString& text);

// The URL with the query text appended: after "&" when the URL already
// holds a "?", else after "?"; unchanged for an empty query.
//     ("http://h/get", "a=1") -> "http://h/get?a=1", ("http://h/get?x=0", "a=1") -> "http://h/get?x=0&a=1"
QString withQuery(const QString& url, const QString& query);

// "{{host}}" replaced by `host`, then "{{port}}" by "80" (literal,
// case-sensitive).
//     ("http://{{host}}:{{port}}/", "h") -> "http://h:80/"
QString applyVariables(const QString& text, const QString& host);

} // namespace brontel::dispatch
