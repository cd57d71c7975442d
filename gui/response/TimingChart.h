#pragma once

#include "core/exchange/Timeline.h"

#include <QWidget>

namespace brontel {

// A small bar chart of where an exchange's time went: a row a request (the
// first and each one a redirect led to), its phases in colour along a
// common time axis, a legend under it.
class TimingChart : public QWidget
{
    Q_OBJECT

public:
    explicit TimingChart(QWidget* parent = nullptr);

    void setTimeline(const QList<QList<exchange::Phase>>& rows);
    const QList<QList<exchange::Phase>>& timeline() const { return m_rows; }
    // The colour each kind of phase is drawn in.
    static QColor colorOf(exchange::Phase::Kind kind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 totalUs() const;
    void paintRows(QPainter& painter, const QRect& bars, qint64 total);
    void paintLegend(QPainter& painter, int top);

    QList<QList<exchange::Phase>> m_rows;
};

} // namespace brontel
