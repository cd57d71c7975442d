#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The JSON reader's and writer's shared pieces of string handling.
namespace brontel::json::text {

// The value of a hex digit, or -1.
int hexValue(char c);

// UTF-8 as UTF-16, a U+FEFF at the start kept: it is part of a string here,
// not a byte-order mark (QString::fromUtf8 drops it).
QString utf8Text(QByteArrayView bytes);

// The text of a string with escapes (between its quotes), as UTF-16; an
// escape Qt does not know is taken as the byte after the backslash.
//     a\u00e9\n\q  ->  "aé\nq"
QString decodedString(QByteArrayView raw);

// Whether `a` comes before `b` by code points (a surrogate pair as one, a
// lone surrogate as its own value).
bool codePointLess(QStringView a, QStringView b);

// A string as Qt writes it, without its quotes: '"', '\' and control
// characters escaped, the rest as UTF-8, a lone surrogate as \uXXXX.
void appendEscaped(QByteArray& out, QStringView text);

} // namespace brontel::json::text
