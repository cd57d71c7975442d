#include "core/net/TransferMeter.h"

#include "core/http/ResponseFormat.h"
#include "core/i18n/LanguageManager.h"

namespace brontel::net {

namespace {
constexpr qint64 kWindowMs = 1000;
}

void TransferMeter::reset()
{
    m_done = 0;
    m_total = -1;
    m_samples.clear();
}

void TransferMeter::update(qint64 done, qint64 total, qint64 nowMs)
{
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

double TransferMeter::bytesPerSecond(qint64 nowMs) const
{
    if (m_samples.size() < 2)
        return 0;
    // From the oldest sample kept to now: a transfer that stalled slows
    // down as the time without reports grows.
    const auto& [since, doneThen] = m_samples.first();
    const qint64 elapsed = std::max<qint64>(nowMs - since, 1);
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

QString progressText(bool uploading, qint64 done, qint64 total, double bytesPerSecond)
{
    const LanguageManager& lm = LanguageManager::instance();
    QString amount = response::sizeText(done);
    if (total > 0)
        amount += QStringLiteral(" / ") + response::sizeText(total);
    const QString doing = lm.translate(uploading ? QStringLiteral("上传中..") : QStringLiteral("请求中.."));
    return QStringLiteral("%1 %2 · %3").arg(doing, amount, rateText(bytesPerSecond));
}

} // namespace brontel::net
