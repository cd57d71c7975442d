#pragma once

#include "core/display/LineFit.h"

class QAbstractScrollArea;
class QTextDocument;

namespace brontel {

// The room a line has in a text view showing `document`, taken as if the
// vertical scroll bar were shown (a text long enough to need breaks is long
// enough to need the bar); 0 while the view is hidden, which has no width
// of its own yet.
qreal lineRoom(const QAbstractScrollArea* view, const QTextDocument* document);

// The measure of the view's lines (see display::LineMeasure): how wide its
// font draws characters, and lineRoom(). No measure while the view is
// hidden: its long lines are broken by count until it is shown.
display::LineMeasure viewMeasure(const QAbstractScrollArea* view, const QTextDocument* document, qreal tabStop);

} // namespace brontel
