/*
 * Draws request timings as rows of coloured bars on one shared time scale. setTimeline stores the
 * rows that both the size hint and the painting read. paintEvent works out the bar area and the
 * scale and sets the small font, then calls paintRows and paintLegend, which rely on that font.
 * Bars and legend both take their colours from colorOf, so they stay in step.
 */
#include "gui/response/TimingChart.h"

#include "gui/words/ExchangeText.h"

#include <QPainter>

namespace brontel {

namespace {

// Rows drawn at most (a long redirect chain): the last one drawn is marked
// "…" and the text lists them all.
constexpr int kMaxRows = 12;
constexpr int kRowHeight = 14;
constexpr int kRowGap = 4;
constexpr int kLabelWidth = 28;
constexpr int kLegendHeight = 18;
constexpr int kMargin = 6;

const QColor kBackground(0x0A, 0x10, 0x18);
const QColor kFrame(0x1E, 0x2D, 0x3D);
const QColor kText(0x94, 0xA3, 0xB8);

} // namespace

TimingChart::TimingChart(QWidget* parent) : QWidget(parent)
{
    // The layout takes the height from sizeHint(), so it has to ask again when the row count
    // changes.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor TimingChart::colorOf(exchange::Phase::Kind kind)
{
    switch (kind) {
    case exchange::Phase::Queued:
        return QColor(0x64, 0x74, 0x8B);
    case exchange::Phase::Connect:
        return QColor(0xF5, 0x9E, 0x0B);
    case exchange::Phase::Send:
        return QColor(0x60, 0xA5, 0xFA);
    case exchange::Phase::Wait:
        return QColor(0xA7, 0x8B, 0xFA);
    // Receive shares the return after the switch, which also covers a value outside the enum.
    case exchange::Phase::Receive:
        break;
    }
    return QColor(0x10, 0xB9, 0x81);
}

void TimingChart::setTimeline(const QList<QList<exchange::Phase>>& rows)
{
    m_rows = rows;
    setVisible(!rows.isEmpty());
    // update() alone would repaint at the old height.
    updateGeometry();
    update();
}

QSize TimingChart::sizeHint() const
{
    const int rows = int(std::min<qsizetype>(m_rows.size(), kMaxRows));
    // Three rows give 12 + 3 * 18 + 18 = 84 pixels; from twelve rows on the height stays at 246.
    return QSize(320, 2 * kMargin + rows * (kRowHeight + kRowGap) + kLegendHeight);
}

qint64 TimingChart::totalUs() const
{
    // Rows past kMaxRows count too, so the scale and the printed total cover requests that get no
    // bar.
    qint64 total = 0;
    for (const auto& row : m_rows) {
        for (const exchange::Phase& phase : row)
            total = std::max(total, phase.toUs);
    }
    return total;
}

void TimingChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(kFrame);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int rows = int(std::min<qsizetype>(m_rows.size(), kMaxRows));
    // The 70 pixels kept free on the right hold the total: a gap of 6, then 64 for the text.
    const QRect bars(kMargin + kLabelWidth, kMargin, width() - 2 * kMargin - kLabelWidth - 70,
                     rows * (kRowHeight + kRowGap));
    // At least 1, because paintRows divides by it and an empty timeline totals 0.
    const qint64 total = std::max<qint64>(totalUs(), 1);
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    paintRows(painter, bars, total);
    painter.setPen(kText);
    painter.drawText(QRect(bars.right() + 6, bars.top(), 64, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     exchange::millis(totalUs()));
    paintLegend(painter, bars.bottom() + 4);
}

void TimingChart::paintRows(QPainter& painter, const QRect& bars, qint64 total)
{
    const int rows = int(std::min<qsizetype>(m_rows.size(), kMaxRows));
    for (int i = 0; i < rows; ++i) {
        const int top = bars.top() + i * (kRowHeight + kRowGap);
        painter.setPen(kText);
        const QString label = i + 1 == kMaxRows && m_rows.size() > kMaxRows ? QStringLiteral("…")
                                                                             : QString::number(i + 1);
        painter.drawText(QRect(kMargin, top, kLabelWidth - 4, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, label);
        painter.fillRect(QRect(bars.left(), top, bars.width(), kRowHeight), kFrame.darker(130));
        for (const exchange::Phase& phase : m_rows.at(i)) {
            // Divided as doubles, since integer division would drop the fraction. With a total of
            // 2000 and bars 210 wide, a phase from 500 to 1000 runs from pixel 52 to 105.
            const int from = bars.left() + int(double(phase.fromUs) / double(total) * bars.width());
            const int to = bars.left() + int(double(phase.toUs) / double(total) * bars.width());
            // A phase of a few microseconds still shows as a sliver.
            painter.fillRect(QRect(from, top, std::max(to - from, 2), kRowHeight), colorOf(phase.kind));
        }
    }
}

void TimingChart::paintLegend(QPainter& painter, int top)
{
    int x = kMargin + kLabelWidth;
    const QFontMetrics metrics = painter.fontMetrics();
    for (const auto kind : {exchange::Phase::Queued, exchange::Phase::Connect, exchange::Phase::Send,
                            exchange::Phase::Wait, exchange::Phase::Receive}) {
        painter.fillRect(QRect(x, top + 4, 10, 10), colorOf(kind));
        const QString name = words::phaseName(kind);
        painter.setPen(kText);
        painter.drawText(QRect(x + 14, top, metrics.horizontalAdvance(name) + 2, kLegendHeight - 2),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        // Swatch and gap take 14, then the name, then 14 more: a name 30 wide moves x by 58.
        x += 14 + metrics.horizontalAdvance(name) + 14;
    }
}

} // namespace brontel
