#pragma once

#include "core/display/ShownText.h"

#include <QByteArrayView>
#include <QString>

// The body view's own lines, in the interface's language.
namespace brontel::words {

// The line that ends the view of a body shown only in part.
QString truncationNotice(display::Truncation truncation, qint64 bodyBytes);

// What the body view shows for a binary body of `total` bytes whose first
// bytes are `first` (at most display::kHexDumpBytes of them): a line saying
// what it is and that saving gets the bytes, `note` (if any) on a line of
// its own, then the hex dump of `first`.
QString binaryText(QByteArrayView first, qint64 total, const QString& note = QString());

} // namespace brontel::words
