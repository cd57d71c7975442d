#pragma once

#include "core/text/LineFit.h"

class QAbstractScrollArea;
class QFont;

namespace brontel {

// The measure of a text view's lines (see display::LineMeasure): how wide
// its font draws characters, and the room a line has in it. The room is
// taken as if the vertical scroll bar were shown, since a text long enough
// to need breaks is long enough to need the bar.
display::LineMeasure viewMeasure(const QAbstractScrollArea* view, const QFont& font, qreal margin, qreal tabStop);

} // namespace brontel
