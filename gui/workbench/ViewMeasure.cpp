/*
 * Samples a font's advance widths into a display::LineMeasure and works out the width a scrolling
 * view leaves for one line.
 */
#include "gui/workbench/ViewMeasure.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStyle>

namespace brontel {

display::LineMeasure viewMeasure(const QAbstractScrollArea* view, const QFont& font, qreal margin, qreal tabStop)
{
    display::LineMeasure measure;
    const QFontMetricsF metrics(font);
    for (char16_t c = 0x20; c < 0x7f; ++c)
        measure.ascii[c] = metrics.horizontalAdvance(QChar(c));
    measure.wide = metrics.horizontalAdvance(QChar(0x4e2d));
    measure.emoji = metrics.horizontalAdvance(QString::fromUcs4(U"\U0001F600", 1));
    measure.other = metrics.horizontalAdvance(QChar(0x416));
    measure.tabStop = tabStop;
    int width = view->viewport()->width();
    const QScrollBar* bar = view->verticalScrollBar();
    // A visible bar has already narrowed the viewport; a hidden one has not, so its width comes
    // off here.
    if (!bar->isVisible() && view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= bar->sizeHint().width();
    // At least one x wide, even when the margins exceed the view.
    measure.room = std::max<qreal>(width - 2 * margin, measure.ascii['x']);
    return measure;
}

} // namespace brontel
