/*
 * Turns byte counts into status words at a steady pace: reports feed one of two meters, and the
 * timer's tick() reads them and emits the words. begin() has to come first, since reports count
 * only while the timer runs.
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
    m_up.update(0, -1, 0);
    m_down.update(0, -1, 0);
    m_timer.start();
}

void TransferStatus::end()
{
    // The meters keep their figures until the next begin(), but reports arriving after this are
    // dropped.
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
        emit wordsChanged(words::waiting(now));
        return;
    }
    // The upload is complete and no download has started: nothing is emitted, so the last words
    // stay.
    if (!meter.started())
        return;
    emit wordsChanged(words::progress(uploading, meter.done(), meter.total(), meter.bytesPerSecond(now)));
}

} // namespace brontel
