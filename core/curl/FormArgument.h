#pragma once

#include "core/multipart/Multipart.h"

#include <QString>
#include <QStringList>

namespace brontel::curl {

// A form field as curl's -F takes it, and back: "name=value", "name=@path"
// for a file, ";type=…" for the part's type. A value or path that curl would
// split or read otherwise (";", ",", quotes, a leading "@" or "<", blanks at
// either end) goes in double quotes with \ before " and \. A file part always
// names its type, guessed here when none is given: curl guesses its own way.
//     {a, x}                   ->  a=x
//     {a, "x;y"}               ->  a="x;y"
//     {f, /t/a b.png, file}    ->  f=@"/t/a b.png";type=image/png
QString formArgument(const multipart::Part& part);

// Reads a -F argument into `part` (`literal`: --form-string, the value as
// it is). False, naming why in `leftOut`, for what the form cannot carry: a
// field read from a file ("name=<file"), several files in one field, no
// "=". Attributes curl knows that the form has no place for (filename=,
// headers=, encoder=) are named in `leftOut` and the field is kept.
bool readFormArgument(const QString& argument, bool literal, multipart::Part& part, QStringList& leftOut);

} // namespace brontel::curl
