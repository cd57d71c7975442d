/*
 * Builds log entries stamped with the current time and renders them for display. Text and hex are
 * both settled at creation, so viewLine only picks one.
 */
#include "core/log/LogEntry.h"

#include "core/log/CommunicationBase.h"

namespace brontel {

LogEntry LogEntry::makeDataEntry(int direction, const QByteArray& data, const QString& encoding)
{
    LogEntry entry;
    entry.timestamp = QDateTime::currentDateTime();
    entry.direction = direction;
    entry.data = data;
    entry.hex = CommunicationBase::bytesToHex(data);
    // Any other direction keeps its bytes and hex but has an empty text, and directionTag gives it
    // no tag.
    if (direction == 0 || direction == 1)
        entry.text = CommunicationBase::decodeBytes(data, encoding);
    return entry;
}

LogEntry LogEntry::makeSystemEntry(const QString& message)
{
    LogEntry entry;
    entry.timestamp = QDateTime::currentDateTime();
    entry.direction = 2;
    entry.text = message;
    // The message goes into hex as well, so that a hex view still shows it as readable text.
    entry.hex = message;
    return entry;
}

QString LogEntry::timeString() const
{
    return timestamp.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString LogEntry::directionTag() const
{
    switch (direction) {
    case 0:
        return QStringLiteral("[TX]");
    case 1:
        return QStringLiteral("[RX]");
    case 2:
        return QStringLiteral("[SYS]");
    default:
        return QString();
    }
}

QString LogEntry::viewLine(bool showTime, bool inHex) const
{
    QString line;
    if (showTime)
        line = timeString() + QStringLiteral("  ");
    line += directionTag() + QStringLiteral("  ") + (inHex ? hex : text);
    return line;
}

} // namespace brontel
