#pragma once

#include <QByteArrayView>
#include <QString>

namespace brontel::display {

// How much of a binary body the view shows as a hex dump.
constexpr qsizetype kHexDumpBytes = 64 * 1024;

// The bytes as a hex dump, 16 a line: the offset (8 hex digits), the bytes
// in two groups of eight, and the printable ASCII characters between bars
// ("." for any other byte); each line ends in "\n". The layout of the
// usual "hexdump -C":
//     "\x89PNG\r\n" -> "00000000  89 50 4e 47 0d 0a                                 |.PNG..|\n"
QString hexDump(QByteArrayView bytes);

// What the body view shows for a binary body of `total` bytes whose first
// bytes are `first` (at most kHexDumpBytes of them): a line saying what it
// is and that saving gets the bytes, in the interface's language, `note`
// (if any) on a line of its own, then the hex dump of `first`.
QString binaryText(QByteArrayView first, qint64 total, const QString& note = QString());

} // namespace brontel::display
