#pragma once

#include "core/multipart/Multipart.h"
#include "core/options/RequestOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace brontel::curl {

// Reads a curl command — as browsers copy it ("Copy as cURL", the bash and
// the cmd forms), as API documentation writes it, or as this program's own
// export gives it — into the request it describes. Nothing is ever run or
// opened: what needs a shell to expand ($VAR, $(…), `…`, globs) is taken
// literally. A body read from a file (--data-binary @file, -d @file) is
// named, for the caller to read, and so are a form's files (-F f=@file);
// what else curl would read from a file (-T, -K, -F f=<file, a cookie file,
// @file among other data) is left out and named.
//
//     curl -u ann:pw -H 'X-A: 1' --json '{"a":1}' example.com/x
//  -> POST http://example.com/x, headers "X-A: 1", "Content-Type:
//     application/json", "Accept: application/json", "Authorization: Basic
//     YW5uOnB3", body {"a":1}

// Whether a pasted text is a curl command: after leading white space (and
// a "$ " prompt), the word "curl" or "curl.exe" and white space.
bool looksLikeCommand(const QString& text);

struct Imported
{
    QString method;
    QString url;
    QString headers; // one "Name: value" a line
    QString body;
    // The body is this file's content (the path as written): sent as it is
    // (--data-binary), or with its line ends dropped (-d, as curl reads it).
    // It stays named in leftOut as `bodyFileSpelt` until the caller has
    // read it.
    QString bodyFile;
    bool bodyFileDropsLineEnds = false;
    QString bodyFileSpelt;
    // The body is a form (-F, --form-string): its fields in order, file
    // paths as written.
    bool sendsForm = false;
    QList<multipart::Part> form;
    bool insecure = false;
    // The request's options from their flags; without -L redirects are
    // not followed, as curl does not follow them.
    RequestOptions options;
    // Options and values that cannot be carried over (files), and options
    // this reader does not know; empty when everything was taken.
    QStringList leftOut;
};

enum class ImportError {
    None,
    UnbalancedQuote,
    NoUrl,
    NotCurl,
    MissingArgument, // an option at the end without its argument; `detail` names it
    TwoMethods,      // options asking for two kinds of request (-I and -d); `detail` names both
};

// Reads `text`; on an error `request` is untouched, and `detail` (when
// given) says what the error is about, as curl would name it.
ImportError import(const QString& text, Imported& request, QString* detail = nullptr);

} // namespace brontel::curl
