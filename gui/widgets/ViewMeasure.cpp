/*
 * Measures a text view so that its long lines can be broken to fit: lineRoom() gives the width a
 * line has, and viewMeasure() adds the font's character widths once the view is shown.
 */
#include "gui/widgets/ViewMeasure.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextDocument>

namespace brontel {

qreal lineRoom(const QAbstractScrollArea* view, const QTextDocument* document)
{
    if (!view->isVisible())
        return 0;
    int width = view->viewport()->width();
    const QScrollBar* bar = view->verticalScrollBar();
    // A visible bar has already narrowed the viewport, and one that is always off takes no room.
    if (!bar->isVisible() && view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= bar->sizeHint().width();
    // A viewport of 400 less a bar of 15 and two margins of 4 leaves 377. The floor of 1 keeps 0
    // for hidden views.
    return std::max<qreal>(width - 2 * document->documentMargin(), 1);
}

display::LineMeasure viewMeasure(const QAbstractScrollArea* view, const QTextDocument* document, qreal tabStop)
{
    display::LineMeasure measure;
    measure.room = lineRoom(view, document);
    if (!measure.measures())
        return measure;
    const QFontMetricsF metrics(document->defaultFont());
    for (char16_t c = 0x20; c < 0x7f; ++c)
        measure.ascii[c] = metrics.horizontalAdvance(QChar(c));
    measure.wide = metrics.horizontalAdvance(QChar(0x4e2d));
    measure.emoji = metrics.horizontalAdvance(QString::fromUcs4(U"\U0001F600", 1));
    measure.other = metrics.horizontalAdvance(QChar(0x416));
    measure.tabStop = tabStop;
    return measure;
}

} // namespace brontel
