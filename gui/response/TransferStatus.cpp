/*
 * Gathers the byte counts of a running request and turns them into status text at a timer's pace.
 * Reports only feed the two meters; a tick copies the chosen meter's figures, or the time waited,
 * into the fields words() reads, so the text stays as it was between ticks and after end().
 * Reports count only between begin() and end().
 */
#include "gui/response/TransferStatus.h"

#include "gui/words/StatusWords.h"

namespace brontel {

TransferStatus::TransferStatus(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TransferStatus::tick);
}

void TransferStatus::begin()
{
    m_up.reset();
    m_down.reset();
    m_clock.start();
    m_waiting = true;
    m_waitedMs = 0;
    m_up.update(0, -1, 0);
    m_down.update(0, -1, 0);
    m_timer.start();
}

void TransferStatus::end()
{
    m_timer.stop();
}

void TransferStatus::uploaded(qint64 sent, qint64 total)
{
    if (m_timer.isActive())
        m_up.update(sent, total, m_clock.elapsed());
}

void TransferStatus::downloaded(qint64 received, qint64 total)
{
    if (m_timer.isActive())
        m_down.update(received, total, m_clock.elapsed());
}

void TransferStatus::tick()
{
    const qint64 now = m_clock.elapsed();
    // The upload while the request's body goes out, the download after.
    const bool uploading = m_up.started() && !m_down.started() && m_up.done() != m_up.total();
    const net::TransferMeter& meter = uploading ? m_up : m_down;
    // Nothing has moved yet: how long it has been waiting.
    if (!meter.started() && !m_up.started()) {
        m_waiting = true;
        m_waitedMs = now;
        emit changed();
        return;
    }
    // With the upload at 500 of 500 and no download yet, m_down is chosen but has not started: the
    // last tick's figures stay and changed() is not emitted.
    if (!meter.started())
        return;
    m_waiting = false;
    m_uploading = uploading;
    m_done = meter.done();
    m_total = meter.total();
    m_bytesPerSecond = meter.bytesPerSecond(now);
    m_stalledMs = meter.stalledMs(now);
    emit changed();
}

QString TransferStatus::words() const
{
    return m_waiting ? words::waiting(m_waitedMs)
                     : words::progress(m_uploading, m_done, m_total, m_bytesPerSecond, m_stalledMs);
}

} // namespace brontel
