#pragma once

#include "core/log/LogEntry.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>

namespace brontel {

// The suite's shared communication state: a bounded log of what was sent and
// received, byte counters, the text encoding in use, display settings for
// the log view, and conversions between bytes, text and hex.
//
// logTx/logRx/logSystem may be called from worker threads: the log, the
// encoding and the received-text handler are read and written under one
// lock, the byte counters are atomic, and the signals are emitted outside
// the lock on the calling thread.
class CommunicationBase : public QObject
{
    Q_OBJECT

public:
    explicit CommunicationBase(QObject* parent = nullptr);

    void setShowTimestamp(bool on) { m_showTimestamp = on; }
    void setHexDisplay(bool on) { m_hexDisplay = on; }
    void setEncoding(const QString& encoding);
    QString encoding() const;
    // Called with the text of every received entry, on the thread that logged it.
    void setRxTextHandler(std::function<void(const QString&)> handler);

    void logTx(const QByteArray& data);
    void logRx(const QByteArray& data);
    void logSystem(const QString& message);
    void addTxBytes(qint64 count);
    void addRxBytes(qint64 count);
    void resetCounters();
    void clearLog();

    // Writes the whole log, oldest first, as text lines ("12:00:01.250 [TX] payload")
    // or as CSV ("Timestamp,Direction,Data" then quoted fields, inner quotes
    // doubled). Returns false when the file cannot be written in full; an
    // earlier file of that name is then left as it was.
    bool saveLog(const QString& fileName, bool hex, bool csv);

    QString decode(const QByteArray& data) const;
    QByteArray encode(const QString& text) const;

    static QStringList availableEncodings();
    // Names: "UTF-8" (or empty), "ASCII" (Latin-1), "Unicode" (UTF-16, host
    // order), or any name Qt knows ("GBK", "GB2312"); unknown names read UTF-8.
    static QString decodeBytes(const QByteArray& data, const QString& encoding);
    // {0x48, 0x69, 0x0A} -> "48 69 0A"
    static QString bytesToHex(const QByteArray& data);
    // "4869-0a z" -> "48 69 0A"
    static QString formatHex(const QString& text);
    // Even count of hex digits, at least one, separated only by blanks or "-".
    static bool isValidHex(const QString& text);
    // "48 6-9" -> "Hi"; an odd or zero count of digits -> empty
    static QByteArray hexToBytes(const QString& text);

    // Set by the owning tool.
    bool m_showTimestamp = true;
    bool m_autoScroll = true;
    bool m_hexDisplay = false;
    std::atomic<qint64> m_txBytes{0};
    std::atomic<qint64> m_rxBytes{0};

    // The log as it stands (a copy, taken under the lock).
    QList<LogEntry> entries() const;
    int entryCount() const;

signals:
    void logEntryAdded(brontel::LogEntry entry);
    void logCleared();
    void countersUpdated();
    void connectionStatusChanged(bool connected);

protected:
    void appendLog(const LogEntry& entry);
    void trimLog();
    virtual int maxLogEntries() const;

private:
    QString m_encoding = QStringLiteral("UTF-8");
    std::function<void(const QString&)> m_rxTextHandler;
    int m_entryCount = 0;
    QList<LogEntry> m_log;
    mutable QMutex m_logMutex;
};

} // namespace brontel
