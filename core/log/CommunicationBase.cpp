/*
 * Keeps a bounded traffic log behind a mutex and converts payloads between bytes, text and hex.
 * Sent and received bytes are decoded with the encoding set at that moment, appended under the
 * lock, then announced by signal and, for received data, by a handler, both after the unlock.
 * Saving renders the log to memory under the lock and writes the file afterwards. The mutex is not
 * recursive, so code holding it must not call a method that locks.
 */
#include "core/log/CommunicationBase.h"

#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>

#include <array>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace brontel {

namespace {
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// The caller must have checked the character with isHexDigit: whatever is neither a decimal digit
// nor a to f is taken for A to F. For 'b' the result is 'b' - 'a' + 10 = 11.
int hexValue(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return u - 'A' + 10;
}
} // namespace

CommunicationBase::CommunicationBase(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<LogEntry>("LogEntry");
}

void CommunicationBase::setEncoding(const QString& encoding)
{
    QMutexLocker lock(&m_logMutex);
    m_encoding = encoding;
}

QString CommunicationBase::encoding() const
{
    QMutexLocker lock(&m_logMutex);
    return m_encoding;
}

void CommunicationBase::setRxTextHandler(std::function<void(const QString&)> handler)
{
    QMutexLocker lock(&m_logMutex);
    m_rxTextHandler = std::move(handler);
}

void CommunicationBase::logTx(const QByteArray& data)
{
    // encoding() takes and releases the lock before appendLog takes it again. The entry keeps the
    // text decoded now, so a later setEncoding does not change it. The byte counter moves only
    // after the entry has been announced.
    appendLog(LogEntry::makeDataEntry(0, data, encoding()));
    addTxBytes(data.size());
}

void CommunicationBase::logRx(const QByteArray& data)
{
    appendLog(LogEntry::makeDataEntry(1, data, encoding()));
    addRxBytes(data.size());
}

void CommunicationBase::logSystem(const QString& message)
{
    appendLog(LogEntry::makeSystemEntry(message));
}

void CommunicationBase::addTxBytes(qint64 count)
{
    m_txBytes += count;
    emit countersUpdated();
}

void CommunicationBase::addRxBytes(qint64 count)
{
    m_rxBytes += count;
    emit countersUpdated();
}

void CommunicationBase::resetCounters()
{
    m_txBytes = 0;
    m_rxBytes = 0;
    emit countersUpdated();
}

void CommunicationBase::clearLog()
{
    {
        // The inner scope ends the lock before logCleared goes out, so a directly connected slot
        // can call entries() without deadlocking. The byte counters are left alone.
        QMutexLocker lock(&m_logMutex);
        m_log.clear();
        m_entryCount = 0;
    }
    emit logCleared();
}

QList<LogEntry> CommunicationBase::entries() const
{
    QMutexLocker lock(&m_logMutex);
    return m_log;
}

int CommunicationBase::entryCount() const
{
    QMutexLocker lock(&m_logMutex);
    return m_entryCount;
}

void CommunicationBase::appendLog(const LogEntry& entry)
{
    std::function<void(const QString&)> handler;
    {
        QMutexLocker lock(&m_logMutex);
        m_log.append(entry);
        ++m_entryCount;
        trimLog();
        // Copying the handler under the lock lets it run after the unlock, even while another
        // thread replaces it, and lets it call locking methods such as encoding().
        if (entry.direction == 1)
            handler = m_rxTextHandler;
    }
    emit logEntryAdded(entry);
    if (handler)
        handler(entry.text);
}

// Expects the caller to hold m_logMutex, so an override of maxLogEntries must not lock it. The
// oldest entries go first: with a limit of 100000 and 100001 entries, one is dropped. A limit
// below 1 turns trimming off.
void CommunicationBase::trimLog()
{
    const int limit = maxLogEntries();
    if (limit < 1 || m_log.size() <= limit)
        return;
    m_log.remove(0, m_log.size() - limit);
}

int CommunicationBase::maxLogEntries() const
{
    return 100000;
}

namespace {

bool hasOtherLinks(const QString& fileName)
{
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    // A file that does not exist fails stat and counts as having no other links, so a new file
    // takes the QSaveFile route.
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 && info.st_nlink > 1;
#else
    Q_UNUSED(fileName);
    return false;
#endif
}

// Writes `bytes` to `fileName`. Where it can, aside and moved into place once
// every byte got out, so a failed write leaves an earlier file untouched.
// Where no file can be made beside it (a directory the user may not write
// to, holding a file the user may), and for a file with other hard links
// (replacing it would leave the other names with the old contents), the file
// itself is written, as a plain write would.
bool writeInPlace(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    // Buffered data may fail only on its way to disk, so a full write count is not enough: flush
    // and the error state after close count too.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool writeFileSafely(const QString& fileName, const QByteArray& bytes)
{
    if (hasOtherLinks(fileName))
        return writeInPlace(fileName, bytes);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // No file can be made beside it; the file itself may still be writable.
        return QFile::exists(fileName) && writeInPlace(fileName, bytes);
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool CommunicationBase::saveLog(const QString& fileName, bool hex, bool csv)
{
    QByteArray bytes;
    {
        QMutexLocker lock(&m_logMutex);
        // The stream is destroyed at the end of this scope, which flushes its last characters into
        // bytes before the file is written with the lock released.
        QTextStream out(&bytes, QIODevice::WriteOnly);
        out.setEncoding(QStringConverter::Utf8);
        out.setGenerateByteOrderMark(false);
        if (csv)
            out << "Timestamp,Direction,Data\n";
        for (const LogEntry& entry : std::as_const(m_log)) {
            const QString& payload = hex ? entry.hex : entry.text;
            if (csv) {
                QString quoted = payload;
                // Doubling keeps a quote inside its field: a"b is written as "a""b". The time and
                // the tag hold no quotes.
                quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                out << '"' << entry.timeString() << "\",\"" << entry.directionTag() << "\",\"" << quoted
                    << "\"\n";
            } else {
                out << entry.timeString() << ' ' << entry.directionTag() << ' ' << payload << '\n';
            }
        }
    }
    return writeFileSafely(fileName, bytes);
}

QString CommunicationBase::decode(const QByteArray& data) const
{
    return decodeBytes(data, encoding());
}

QByteArray CommunicationBase::encode(const QString& text) const
{
    const QString name = encoding();
    if (name.isEmpty() || name == QLatin1String("UTF-8"))
        return text.toUtf8();
    if (name == QLatin1String("ASCII"))
        return text.toLatin1();
    // The result is the UTF-16 units as they lie in memory, without a byte order mark: "Hi" gives
    // four bytes.
    if (name == QLatin1String("Unicode"))
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringEncoder encoder(name.toUtf8().constData());
    if (!encoder.isValid())
        return text.toUtf8();
    return encoder.encode(text);
}

QStringList CommunicationBase::availableEncodings()
{
    return {QStringLiteral("UTF-8"), QStringLiteral("ASCII"), QStringLiteral("GBK"), QStringLiteral("GB2312"),
            QStringLiteral("Unicode")};
}

QString CommunicationBase::decodeBytes(const QByteArray& data, const QString& encoding)
{
    if (data.isEmpty())
        return QString();
    if (encoding.isEmpty() || encoding == QLatin1String("UTF-8"))
        return QString::fromUtf8(data);
    if (encoding == QLatin1String("ASCII"))
        return QString::fromLatin1(data);
    if (encoding == QLatin1String("Unicode")) {
        // Integer division drops an odd last byte: five bytes give two characters.
        QString text(data.size() / 2, Qt::Uninitialized);
        std::memcpy(text.data(), data.constData(), size_t(text.size()) * 2);
        return text;
    }
    QStringDecoder decoder(encoding.toUtf8().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(data);
    return decoder.decode(data);
}

QString CommunicationBase::bytesToHex(const QByteArray& data)
{
    // Built once on first use, so each byte costs a lookup instead of formatting: element 10 is
    // "0A".
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i)
            t[i] = QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
        return t;
    }();
    if (data.isEmpty())
        return QString();
    QString hex;
    // Two digits a byte and a blank between bytes: three bytes need 3 * 3 - 1 = 8 characters.
    // Empty input has already returned, so the size is not negative here.
    hex.reserve(data.size() * 3 - 1);
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            hex += QLatin1Char(' ');
        hex += table[static_cast<unsigned char>(data.at(i))];
    }
    return hex;
}

QString CommunicationBase::formatHex(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (isHexDigit(c))
            digits += c.toUpper();
    }
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        result += digits.at(i);
        // A blank follows each full pair except at the very end: 48690A gets one after index 1 and
        // 3, but not 5. An odd count leaves a single digit last, as in "48 6".
        if (i % 2 == 1 && i != digits.size() - 1)
            result += QLatin1Char(' ');
    }
    return result;
}

bool CommunicationBase::isValidHex(const QString& text)
{
    int digits = 0;
    for (QChar c : text) {
        if (isHexDigit(c))
            ++digits;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    }
    return digits > 0 && digits % 2 == 0;
}

// Skips whatever is not a hex digit, where isValidHex may refuse it: "4x8" gives the one byte
// 0x48, (4 << 4) | 8. Strict input needs isValidHex first.
QByteArray CommunicationBase::hexToBytes(const QString& text)
{
    QByteArray nibbles;
    for (QChar c : text) {
        if (c.unicode() < 0x100 && isHexDigit(c))
            nibbles.append(char(hexValue(c.unicode())));
    }
    if (nibbles.isEmpty() || nibbles.size() % 2 != 0)
        return QByteArray();
    QByteArray bytes(nibbles.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((nibbles.at(2 * i) << 4) | nibbles.at(2 * i + 1));
    return bytes;
}

} // namespace brontel
