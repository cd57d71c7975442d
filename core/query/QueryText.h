#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace brontel::query {

using Pair = QPair<QString, QString>;

// Joins parameter rows (key, value) into the query text sent after the URL.
// Keys and values are trimmed; a row whose key is blank is left out. Each
// row arrives as one parameter holding what was typed: the characters that
// would split a pair, end the query or turn into a space on the server are
// percent-encoded ("&" %26, "#" %23, "+" %2B, and "=" %3D in a key); nothing
// else is (a "%20" typed stays "%20", a space goes as the URL sends it).
//     {" a ", " 1 "}, {"", "x"}, {"b", "x=&y"}   ->   "a=1&b=x=%26y"
//     {"k", ""}                                 ->   "k="
//     {"a=b", "c#d+e"}                          ->   "a%3Db=c%23d%2Be"
QString join(const QList<Pair>& rows);

// Splits a recorded query text back into rows as they were typed: parts
// split at "&" (empty ones dropped), the first "=" parts key from value,
// the encodings join() makes turned back, nothing trimmed.
//     "a=1&&b=x=y"        ->   {"a", "1"}, {"b", "x=y"}
//     "a%3Db=c%23d%2Be"   ->   {"a=b", "c#d+e"}
//     "flag"              ->   {"flag", ""}
//     ""                  ->   (no rows)
QList<Pair> split(const QString& text);

// A query text as it goes on the wire: what the URL would leave to the
// network layer to encode (spaces, non-ASCII, quotes) percent-encoded, what
// is encoded already kept.
//     "q=a b%26c&名=值"   ->   "q=a%20b%26c&%E5%90%8D=%E5%80%BC"
QString onTheWire(const QString& text);

} // namespace brontel::query
