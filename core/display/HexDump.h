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

} // namespace brontel::display
