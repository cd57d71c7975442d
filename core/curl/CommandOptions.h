#pragma once

#include <QChar>
#include <QString>

// The curl options the command reader knows, and what each does here.
namespace brontel::curl {

// What an option does here.
enum class Does : quint8 {
    Method,        // -X
    Header,        // -H
    Data,          // -d, --data-ascii, --data-binary: @file is a file to send
    DataRaw,       // --data-raw: taken as it is, @ too
    DataEncoded,   // --data-urlencode
    Json,          // --json
    Get,           // -G
    Head,          // -I
    User,          // -u
    Bearer,        // --oauth2-bearer
    Agent,         // -A
    Referer,       // -e
    Cookie,        // -b: name=value taken, a cookie file left out
    Insecure,      // -k
    Url,           // --url
    Ignored,       // how curl runs, not what it sends: accepted silently
    LeftOut,       // cannot be carried over (files, what cannot be sent): named
    Form,          // -F, --form-string: a form field, the request is a POST
    Upload,        // -T: left out and named, the request is a PUT
    RequestOption, // -L, -m, -x, --cacert, …: an option of the request (OptionFlags.h)
};
enum class Takes : quint8 { Nothing, Argument };
struct Option
{
    const char* name;
    char letter;
    Takes takes;
    Does does;
};

// The option of that long name ("data") or letter ('d'); null for one the
// reader does not know (it is left out and named).
const Option* findLong(const QString& name);
const Option* findShort(QChar letter);

} // namespace brontel::curl
