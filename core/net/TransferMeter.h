#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace brontel::net {

// How far one direction of a transfer has got, and how fast it went over
// the last second. Fed with the network layer's progress reports; times
// are milliseconds on any steady clock.
class TransferMeter
{
public:
    void reset();
    // `done` bytes of `total` (-1 or 0 when the length is not known).
    void update(qint64 done, qint64 total, qint64 nowMs);
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    bool started() const { return m_done > 0; }
    // Bytes a second over the last second's reports (over the time from the
    // report before for a stream that reports less often); 0 before two
    // reports, and before a second report after a long wait for the first
    // byte. A transfer with no report for over a second slows down.
    // A transfer that has not moved for kStalledMs has stalled: its rate is
    // 0, and this says for how long (0 while it moves).
    double bytesPerSecond(qint64 nowMs) const;
    static constexpr qint64 kStalledMs = 3000;
    qint64 stalledMs(qint64 nowMs) const;

private:
    qint64 m_done = 0;
    qint64 m_total = -1;
    QList<QPair<qint64, qint64>> m_samples; // (time, done), the last second's and one before
    qint64 m_movedAt = -1;                  // when `done` last grew
};

// A rate as the status row shows it:
//     500 -> "500 B/s", 307200 -> "300 KB/s", 1572864 -> "1.5 MB/s"
QString rateText(double bytesPerSecond);

} // namespace brontel::net
