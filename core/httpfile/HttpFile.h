#pragma once

#include "core/history/History.h"
#include "core/httpfile/Variables.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace brontel::httpfile {

// One request of a .http file, as written: placeholders ({{name}}) kept.
struct Request
{
    QString title;  // the text after "###", or "# @name x"; may be empty
    QString method; // GET when the request line names none
    QString url;
    QString headers; // "Name: value" lines
    QString body;
    QString bodyFile; // "< path": the body is this file (as written, beside the .http file)
    int line = 0;     // the request line's number, from 1

    bool operator==(const Request& other) const
    {
        return title == other.title && method == other.method && url == other.url &&
               headers == other.headers && body == other.body && bodyFile == other.bodyFile &&
               line == other.line;
    }
};

// A .http file: its variables ("@name = value", in order; a later one of
// the same name wins) and its requests, "###" between them.
struct File
{
    QList<QPair<QString, QString>> variables;
    QList<Request> requests;
};

enum class Problem {
    None,
    NotARequestLine,    // where a request begins, a line that is none
    HeaderWithoutColon, // a header line without ':'
};

// Reads a .http file. On a problem `file` is untouched and `line` (from 1)
// names the line:
//     @host = example.com
//     ### Items
//     GET https://{{host}}/items HTTP/1.1
//     Accept: application/json
//
//     ### Create
//     POST https://{{host}}/items
//     Content-Type: application/json
//
//     {"name": "x"}
// Comments are lines starting with "#" or "//"; a request line is
// "METHOD URL [HTTP/x]" (a method the workbench sends) or a URL alone (GET);
// the body starts after the first empty line and runs to the next "###"
// (trailing empty lines dropped); a body of one line "< ./file" names a file.
Problem read(const QString& text, File& file, int* line = nullptr);

// One request as a .http file writes it, "###" and its title first, ending
// with an empty line; read() gives it back.
QString write(const Request& request);

// A request of a file in `dir` as the editors take it: the query split into
// parameter rows when they give it back exactly (else it stays in the URL),
// a body file's path made whole against `dir`; placeholders kept.
HistoryEntry toEntry(const Request& request, const QString& dir);

// The editors' request as a file in `dir` keeps it, under `title`: the query
// text joined to the URL, the header lines given (those that go), a body
// file's path relative to `dir` when it is under it.
Request fromEntry(const HistoryEntry& entry, const QString& headerLines, const QString& title,
                  const QString& dir);

// Whether `body`, written inline after a request, reads back as this body
// and nothing else: false when a line would read as part of the format (a
// "###" separator, a request line after an empty one, a file ("< ", "<@"),
// a response handler or an output (">")), when the body holds a carriage
// return, or ends in a line end or an empty line (the reader keeps neither).
// Such a body goes into a file of its own, named with "< ./file".
//     "{\"a\": 1}"                  -> true
//     "x\n### not a separator"     -> false
//     "a\r\nb"                     -> false
bool readsBackInline(const QString& body);

// The editors' request as it went with an open .http file's `values`: its
// URL, query rows, header lines, body and form texts filled (a text that
// names a variable with a fault stays as typed), the texts as typed kept
// in `typed` with the file's path.
//     {{base}}/items, base = http://h  ->  url http://h/items, typed->url {{base}}/items
HistoryEntry filled(const HistoryEntry& typed, const Variables& values, const QString& file);
// An entry filled() made, with the texts as the file wrote them again.
HistoryEntry asWritten(const HistoryEntry& entry);

// The list's words for a request: its title, else method and URL.
QString label(const Request& request);

} // namespace brontel::httpfile
