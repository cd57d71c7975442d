/*
 * Builds the status row's texts from plain numbers: byte counts, milliseconds and a speed. The
 * fixed wording is translated before the figures go in, so the lookup key stays the same whatever
 * the amounts. Sizes go through response::sizeText, except where exact bytes matter.
 */
#include "gui/words/StatusWords.h"

#include "core/exchange/Exchange.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/TransferMeter.h"
#include "core/response/ResponseFormat.h"

#include <QLocale>

namespace brontel::words {

QString overLimit(qint64 limit)
{
    return LanguageManager::instance()
        .translate(QStringLiteral("响应体超过 %1 上限，已停止接收"))
        .arg(response::sizeText(limit));
}

QString incomplete(qint64 received, qint64 expected)
{
    // English grouping in both languages, and exact bytes: 199,999 of 200,000 could look complete
    // once rounded to a size.
    const QLocale grouped(QLocale::English);
    return LanguageManager::instance()
        .translate(QStringLiteral("不完整：收到 %1 / %2 B"))
        .arg(grouped.toString(received), grouped.toString(expected));
}

QString cancelled(qint64 received)
{
    return LanguageManager::instance()
        .translate(QStringLiteral("已取消 · 收到 %1"))
        .arg(response::sizeText(received));
}

QString headTooLarge()
{
    return LanguageManager::instance()
        .translate(QStringLiteral("响应头太大（上限：共 %1，每行 %2，%3 行），请求已结束"))
        .arg(response::sizeText(exchange::kLargestHead), response::sizeText(exchange::kLongestHeadLine))
        .arg(exchange::kMostHeadLines);
}

QString timedOut(bool connect, qint64 limitMs)
{
    const LanguageManager& lm = LanguageManager::instance();
    // Divided as a double so that 2500 gives "2.5" and not 2; 'g' drops trailing zeros, so 5000
    // gives "5", and 12 digits keep the milliseconds of 1234567 as "1234.567".
    const QString seconds = QString::number(double(limitMs) / 1000, 'g', 12);
    return connect ? lm.translate(QStringLiteral("超时（连接 %1 s）")).arg(seconds)
                   : lm.translate(QStringLiteral("超时（总计 %1 s）")).arg(seconds);
}

QString progress(bool uploading, qint64 done, qint64 total, double bytesPerSecond, qint64 stalledMs)
{
    const LanguageManager& lm = LanguageManager::instance();
    QString amount = response::sizeText(done);
    // With a total of 0 or less, such as -1, the amount received stands alone.
    if (total > 0)
        amount += QStringLiteral(" / ") + response::sizeText(total);
    const QString doing = lm.translate(uploading ? QStringLiteral("上传中..") : QStringLiteral("请求中.."));
    // Nothing moves: the last speed is no longer true, how long it has
    // stood is.
    if (stalledMs > 0)
        return QStringLiteral("%1 %2 · %3")
            .arg(doing, amount, lm.translate(QStringLiteral("停顿 %1 s")).arg(stalledMs / 1000));
    return QStringLiteral("%1 %2 · %3").arg(doing, amount, net::rateText(bytesPerSecond));
}

QString waiting(qint64 elapsedMs)
{
    const QString doing = LanguageManager::instance().translate(QStringLiteral("请求中.."));
    // 999 shows no count and 1000 shows "1 s"; the division drops the part second.
    if (elapsedMs < 1000)
        return doing;
    return QStringLiteral("%1 %2 s").arg(doing).arg(elapsedMs / 1000);
}

} // namespace brontel::words
