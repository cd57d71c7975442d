#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace brontel {

// One line of a communication log: bytes sent (0), received (1), or a
// system message (2).
struct LogEntry
{
    QDateTime timestamp;
    int direction = 0;
    QByteArray data;
    QString text; // the bytes decoded, or the system message
    QString hex;  // "48 69 0A", or the system message

    // Bytes with the time of now; `text` is decoded only for TX and RX.
    static LogEntry makeDataEntry(int direction, const QByteArray& data, const QString& encoding);
    static LogEntry makeSystemEntry(const QString& message);

    QString timeString() const;   // "HH:mm:ss.zzz"
    QString directionTag() const; // "[TX]", "[RX]", "[SYS]", or empty
    // The line the log view shows: time (when shown), tag and payload, each
    // followed by two spaces but the last.
    //     "10:00:00.000  [RX]  hello", without the time "[RX]  68 65 6C 6C 6F" in hex
    QString viewLine(bool showTime, bool inHex) const;
};

} // namespace brontel

Q_DECLARE_METATYPE(brontel::LogEntry)
