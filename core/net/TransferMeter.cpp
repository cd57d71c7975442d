#include "core/net/TransferMeter.h"

#include "core/response/ResponseFormat.h"

namespace brontel::net {

namespace {
constexpr qint64 kWindowMs = 1000;
}

void TransferMeter::reset()
{
    m_done = 0;
    m_total = -1;
    m_samples.clear();
    m_movedAt = -1;
}

void TransferMeter::update(qint64 done, qint64 total, qint64 nowMs)
{
    if (done > m_done || m_movedAt < 0)
        m_movedAt = nowMs;
    m_done = done;
    m_total = total > 0 ? total : -1;
    if (!m_samples.isEmpty() && m_samples.last().first == nowMs)
        m_samples.last().second = done;
    else
        m_samples.append({nowMs, done});
    // Keep one sample older than the window, to measure the whole of it.
    while (m_samples.size() > 2 && m_samples.at(1).first <= nowMs - kWindowMs)
        m_samples.removeFirst();
}

qint64 TransferMeter::stalledMs(qint64 nowMs) const
{
    if (m_done == 0 || m_movedAt < 0 || nowMs - m_movedAt < kStalledMs)
        return 0;
    return nowMs - m_movedAt;
}

double TransferMeter::bytesPerSecond(qint64 nowMs) const
{
    if (m_samples.size() < 2 || stalledMs(nowMs) > 0)
        return 0;
    // The bytes of the last second's reports over the time they took: from
    // the oldest report of the second before the latest one to it. A stream
    // that reports once a second or less measures from the report before.
    const auto& latest = m_samples.last();
    qsizetype from = m_samples.size() - 1;
    while (from > 0 && m_samples.at(from - 1).first >= latest.first - kWindowMs)
        --from;
    if (from == m_samples.size() - 1) {
        --from;
        // The wait before the first byte is not transfer time.
        if (m_samples.at(from).second == 0 && latest.first - m_samples.at(from).first > kWindowMs)
            return 0;
    }
    const auto& [since, doneThen] = m_samples.at(from);
    // A transfer that stalled slows down as the time without reports grows.
    const qint64 until = nowMs - latest.first > kWindowMs ? nowMs : latest.first;
    const qint64 elapsed = std::max<qint64>(until - since, 1);
    return double(m_done - doneThen) * 1000.0 / double(elapsed);
}

QString rateText(double bytesPerSecond)
{
    if (bytesPerSecond < 1024)
        return QStringLiteral("%1 B/s").arg(qint64(bytesPerSecond));
    if (bytesPerSecond < 1024 * 1024)
        return QStringLiteral("%1 KB/s").arg(qint64(bytesPerSecond / 1024 + 0.5));
    return QStringLiteral("%1 MB/s").arg(QString::number(bytesPerSecond / (1024 * 1024), 'f', 1));
}

} // namespace brontel::net
