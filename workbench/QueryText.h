#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace brontel::query {

using Pair = QPair<QString, QString>;

// Joins parameter rows (key, value) into the query text sent after the URL.
// Keys and values are trimmed; a row whose key is blank is left out; nothing
// is encoded.
//     {" a ", " 1 "}, {"", "x"}, {"b", "x=&y"}   ->   "a=1&b=x=&y"
//     {"k", ""}                                 ->   "k="
QString join(const QList<Pair>& rows);

// Splits a recorded query text back into rows: parts split at "&" (empty ones
// dropped), the first "=" parts key from value, nothing trimmed.
//     "a=1&&b=x=y"   ->   {"a", "1"}, {"b", "x=y"}
//     "flag"         ->   {"flag", ""}
//     ""             ->   (no rows)
QList<Pair> split(const QString& text);

} // namespace brontel::query
