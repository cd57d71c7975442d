/*
 * Turns the parts of an answer (status, size, headers, body) into the text and colours that show
 * it, and holds the limit on how much body is received. That limit is one value for the whole
 * program, read and set through maxBodyBytes and setMaxBodyBytes.
 */
#include "core/http/ResponseFormat.h"

#include "core/i18n/LanguageManager.h"

#include "core/json/JsonStream.h"

namespace brontel::response {

QString statusColor(int status)
{
    if (status >= 200 && status <= 299)
        return QStringLiteral("#10B981");
    // Takes in everything below 200 as well, including the 0 that cutStatusColor passes.
    if (status < 400)
        return QStringLiteral("#F59E0B");
    return QStringLiteral("#EF4444");
}

QString statusStyleSheet(const QString& color)
{
    return QStringLiteral("font-size: 15px; color: %1; font-weight: 700;").arg(color);
}

QString statusStyleSheet(int status)
{
    return statusStyleSheet(statusColor(status));
}

QString sizeText(qint64 bytes)
{
    if (bytes <= 1023)
        return QStringLiteral("%1 B").arg(bytes);
    // The limits are whole bytes: 1023 gives "1023 B", 1536 gives "1.5 KB".
    if (bytes <= 1048575)
        return QStringLiteral("%1 KB").arg(QString::number(double(bytes) * (1.0 / 1024), 'f', 1));
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) * (1.0 / 1048576), 'f', 1));
}

QString headerText(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QString text;
    for (const auto& header : headers)
        text +=
            QStringLiteral("%1: %2\n").arg(QString::fromUtf8(header.first), QString::fromUtf8(header.second));
    return text;
}

QString bodyText(const QByteArray& body)
{
    if (const auto text = json::indented(body))
        return QString::fromUtf8(*text);
    return QString::fromUtf8(body);
}

namespace {
qint64 g_maxBodyBytes = kMaxBodyBytes;
}

qint64 maxBodyBytes()
{
    return g_maxBodyBytes;
}

void setMaxBodyBytes(qint64 bytes)
{
    // Zero or a negative number brings back the default limit.
    g_maxBodyBytes = bytes > 0 ? bytes : kMaxBodyBytes;
}

QString overLimitMessage(qint64 limit)
{
    // The size is filled in after the lookup, so a translation has to keep the %1.
    return LanguageManager::instance()
        .translate(QStringLiteral("响应体超过 %1 上限，已停止接收"))
        .arg(sizeText(limit));
}

QString cutStatusColor(int status)
{
    // An answer that was cut never gets the success colour: 200 becomes 0 and so #F59E0B, while
    // 404 stays #EF4444.
    return statusColor(status >= 400 ? status : 0);
}

bool mayCarryBody(bool head, int status)
{
    return !head && !(status >= 100 && status <= 199) && status != 204 && status != 304;
}

} // namespace brontel::response
