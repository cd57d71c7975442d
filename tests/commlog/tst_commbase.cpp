// The communication base: conversions, the bounded log, counters, signals,
// saving, and logging from worker threads.
#include "core/log/CommunicationBase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

#include <QScopeGuard>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using brontel::CommunicationBase;
using brontel::LogEntry;

namespace {
// Makes the log limit selectable per test by overriding the virtual maxLogEntries(). A limit of 0
// means that no entry is dropped, as logLimit() checks.
class SmallLog : public CommunicationBase
{
public:
    explicit SmallLog(int limit) : m_limit(limit) {}
    int maxLogEntries() const override { return m_limit; }

private:
    int m_limit;
};

// Reads back from disk what a save really wrote, decoded as UTF-8.
QString readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Qt Test runs each test that has a _data partner once per row of it. Tests that need a log build
// their own object, so entries and counters do not carry over. Two tests change state of the whole
// process, the file-size limit and the effective user, and must restore it before their checks can
// return early.
class TestCommBase : public QObject
{
    Q_OBJECT

private slots:
    void bytesToHex_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("one") << QByteArray("\x0a", 1) << QStringLiteral("0A");
        // The explicit length keeps the leading zero byte. 80 and FF would come out wrong if bytes
        // were widened as signed characters.
        QTest::newRow("range") << QByteArray("\x00\x7f\x80\xff", 4) << QStringLiteral("00 7F 80 FF");
    }

    void bytesToHex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hex);
        QCOMPARE(CommunicationBase::bytesToHex(bytes), hex);
    }

    void formatHex_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("formatted");
        // Everything but hex digits is dropped first, leaving 48690a, which is then put in upper
        // case and split into pairs.
        QTest::newRow("pairs") << "4869-0a z"
                               << "48 69 0A";
        // A digit without a partner is kept at the end, so text that is still being typed loses
        // nothing.
        QTest::newRow("odd count") << "abc"
                                   << "AB C";
        QTest::newRow("empty") << ""
                               << "";
        // U+0661 and U+0662 are digits to Unicode but not hex digits. Once they and the spaces are
        // gone, 4 and 8 meet as one pair.
        QTest::newRow("above latin-1 dropped") << QStringLiteral("\u0661\u0662 4 8") << "48";
        QTest::newRow("no digits") << "xyz"
                                   << "";
    }

    void formatHex()
    {
        QFETCH(QString, input);
        QFETCH(QString, formatted);
        QCOMPARE(CommunicationBase::formatHex(input), formatted);
    }

    void isValidHex_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "48 69" << true;
        // Space and dash are the separators accepted here; the tab row below shows that other
        // white space is not.
        QTest::newRow("dash") << "48-69" << true;
        // Stricter than formatHex(): three digits cannot make whole bytes.
        QTest::newRow("odd") << "486" << false;
        QTest::newRow("letter beyond F") << "4G" << false;
        QTest::newRow("tab") << "48\t69" << false;
        QTest::newRow("above latin-1") << QStringLiteral("48\u0100") << false;
        // Separators alone leave no digits, which counts the same as empty input.
        QTest::newRow("only separators") << " - " << false;
    }

    void isValidHex()
    {
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QCOMPARE(CommunicationBase::isValidHex(input), valid);
    }

    void hexToBytes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("with separators") << "48 6-9" << QByteArray("Hi");
        // An odd number of digits gives no bytes at all, not the one complete pair.
        QTest::newRow("three digits") << "abc" << QByteArray();
        // Pairs are formed after the separators are removed, so a and b still make the byte AB.
        QTest::newRow("split pair") << "a b" << QByteArray("\xab");
        QTest::newRow("two digits with dash") << "0-1" << QByteArray("\x01");
        QTest::newRow("none") << "zz" << QByteArray();
        QTest::newRow("above latin-1 skipped") << QStringLiteral("4\u01008") << QByteArray("H");
    }

    void hexToBytes()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CommunicationBase::hexToBytes(input), bytes);
    }

    void decodeBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9") << "UTF-8" << QStringLiteral("café");
        QTest::newRow("empty name") << QByteArray("caf\xc3\xa9") << "" << QStringLiteral("café");
        // Under the name "ASCII" byte E9 reads as é, so bytes above 7F are not lost.
        QTest::newRow("ascii is latin-1") << QByteArray("caf\xe9") << "ASCII" << QStringLiteral("café");
        // "Unicode" means little-endian UTF-16: 48 00 and 69 00 give "Hi", and the fifth byte,
        // having no partner, is dropped.
        QTest::newRow("unicode, odd byte ignored")
            << QByteArray("H\0i\0!", 5) << "Unicode" << QStringLiteral("Hi");
        QTest::newRow("GBK") << QByteArray("\xc4\xe3\xba\xc3") << "GBK" << QStringLiteral("你好");
        QTest::newRow("GB2312") << QByteArray("\xd6\xd0\xce\xc4") << "GB2312" << QStringLiteral("中文");
        // An encoding name that is not recognised falls back to UTF-8 and is not an error.
        QTest::newRow("unknown name reads UTF-8")
            << QByteArray("caf\xc3\xa9") << "NO-SUCH" << QStringLiteral("café");
        QTest::newRow("other case by name") << QByteArray("caf\xc3\xa9") << "utf-8" << QStringLiteral("café");
        QTest::newRow("empty bytes") << QByteArray() << "GBK" << QString();
    }

    void decodeBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QCOMPARE(CommunicationBase::decodeBytes(bytes, encoding), text);
    }

    void encode_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << "UTF-8" << QStringLiteral("é") << QByteArray("\xc3\xa9");
        // é exists in Latin-1 as E9, but € does not and becomes a question mark.
        QTest::newRow("ascii") << "ASCII" << QStringLiteral("é€") << QByteArray("\xe9?");
        QTest::newRow("unicode") << "Unicode" << QStringLiteral("Hi") << QByteArray("H\0i\0", 4);
        QTest::newRow("GBK") << "GBK" << QStringLiteral("你好") << QByteArray("\xc4\xe3\xba\xc3");
        QTest::newRow("unknown") << "NO-SUCH" << QStringLiteral("é") << QByteArray("\xc3\xa9");
    }

    void encode()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        CommunicationBase comm;
        comm.setEncoding(encoding);
        QCOMPARE(comm.encode(text), bytes);
        // The way back must restore the text. Only the row with € differs, since its question mark
        // cannot be turned back.
        QCOMPARE(comm.decode(bytes), text.contains(QStringLiteral("€")) ? QStringLiteral("é?") : text);
    }

    void entries()
    {
        const LogEntry rx = LogEntry::makeDataEntry(1, QByteArray("Hi\n"), QStringLiteral("UTF-8"));
        QCOMPARE(rx.text, QStringLiteral("Hi\n"));
        QCOMPARE(rx.hex, QStringLiteral("48 69 0A"));
        QCOMPARE(rx.directionTag(), QStringLiteral("[RX]"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"))
                    .match(rx.timeString())
                    .hasMatch());
        // Direction 7 stands for no known kind of entry, so the text stays empty although the
        // bytes are valid, and there is no tag.
        const LogEntry other = LogEntry::makeDataEntry(7, QByteArray("A"), QStringLiteral("UTF-8"));
        QCOMPARE(other.text, QString());
        QCOMPARE(other.directionTag(), QString());
        const LogEntry sys = LogEntry::makeSystemEntry(QStringLiteral("ready"));
        QCOMPARE(sys.direction, 2);
        QCOMPARE(sys.directionTag(), QStringLiteral("[SYS]"));
        QVERIFY(sys.data.isEmpty());
        QCOMPARE(sys.text, QStringLiteral("ready"));
        // A system entry has no bytes to show, so the hex field repeats the message and it stays
        // readable in a hex view.
        QCOMPARE(sys.hex, QStringLiteral("ready"));
        QCOMPARE(LogEntry().direction, 0);
        CommunicationBase registers;
        // A lookup by name succeeds only after the type is registered under that name, here
        // without its namespace; a CommunicationBase is therefore constructed first.
        QVERIFY(QMetaType::fromName("LogEntry").isValid());
    }

    void logLimit()
    {
        SmallLog small(3);
        for (int i = 0; i < 5; ++i)
            small.logSystem(QString::number(i));
        const QList<LogEntry> kept = small.entries();
        // Five entries, 0 to 4, against a limit of 3: the two oldest go and 2, 3 and 4 remain,
        // while entryCount() still reports all five logged.
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.first().text, QStringLiteral("2"));
        QCOMPARE(small.entryCount(), 5);

        SmallLog unlimited(0);
        for (int i = 0; i < 150; ++i)
            unlimited.logSystem(QString::number(i));
        QCOMPARE(unlimited.entries().size(), 150);
        QCOMPARE(CommunicationBase().entries().size(), 0);
    }

    void countersAndSignalOrder()
    {
        CommunicationBase comm;
        QStringList order;
        // Sender and receiver live in the same thread, so the slots run inside logRx() and the
        // counter read here shows its value at the moment of the signal.
        connect(&comm, &CommunicationBase::logEntryAdded, this, [&](const LogEntry& e) {
            order << QStringLiteral("entry %1 rx=%2").arg(e.directionTag()).arg(comm.m_rxBytes.load());
        });
        connect(&comm, &CommunicationBase::countersUpdated, this,
                [&] { order << QStringLiteral("counters rx=%1").arg(comm.m_rxBytes.load()); });
        QString handled;
        comm.setRxTextHandler([&](const QString& text) { handled += text; });

        comm.logRx(QByteArray("Hi\n"));
        // "Hi\n" has three bytes. The entry is announced while the counter is still 0, and the
        // counter signal follows after the addition.
        QCOMPARE(order, (QStringList{QStringLiteral("entry [RX] rx=0"), QStringLiteral("counters rx=3")}));
        QCOMPARE(handled, QStringLiteral("Hi\n"));
        comm.logTx(QByteArray("abcd"));
        QCOMPARE(comm.m_txBytes.load(), 4);
        QCOMPARE(handled, QStringLiteral("Hi\n")); // only received text goes to the handler

        QSignalSpy cleared(&comm, &CommunicationBase::logCleared);
        comm.clearLog();
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(comm.entries().size(), 0);
        QCOMPARE(comm.entryCount(), 0);
        // Clearing empties the log and its entry count but leaves the byte totals, which only
        // resetCounters() sets back in this test.
        QCOMPARE(comm.m_rxBytes.load(), 3);
        QCOMPARE(comm.m_txBytes.load(), 4);

        comm.resetCounters();
        QCOMPARE(comm.m_rxBytes.load() + comm.m_txBytes.load(), 0);
    }

    void saveFormats()
    {
        QTemporaryDir dir;
        CommunicationBase comm;
        // The quotation marks are there for the CSV check below, which must escape them.
        comm.logTx(QByteArray("say \"hi\""));
        comm.logSystem(QStringLiteral("done"));
        const QList<LogEntry> e = comm.entries();

        const QString text = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(comm.saveLog(text, false, false));
        // The times come from the logged entries themselves, so the whole file can be compared
        // without knowing the clock.
        QCOMPARE(
            readAll(text),
            QStringLiteral("%1 [TX] say \"hi\"\n%2 [SYS] done\n").arg(e[0].timeString(), e[1].timeString()));

        const QString csv = dir.filePath(QStringLiteral("log.csv"));
        QVERIFY(comm.saveLog(csv, false, true));
        // Each field is quoted and inner quotes are doubled, so say "hi" is written as "say
        // ""hi""".
        QCOMPARE(readAll(csv), QStringLiteral("Timestamp,Direction,Data\n\"%1\",\"[TX]\",\"say \"\"hi\"\"\"\n"
                                              "\"%2\",\"[SYS]\",\"done\"\n")
                                   .arg(e[0].timeString(), e[1].timeString()));

        // Saving over the first text file also shows that old contents are replaced: the hex line
        // must stand at the very start.
        QVERIFY(comm.saveLog(text, true, false));
        QVERIFY(
            readAll(text).startsWith(e[0].timeString() + QStringLiteral(" [TX] 73 61 79 20 22 68 69 22\n")));
    }

    void saveFailures()
    {
        QTemporaryDir dir;
        CommunicationBase comm;
        comm.logSystem(QStringLiteral("kept"));
        QVERIFY(!comm.saveLog(dir.filePath(QStringLiteral("missing/dir/log.txt")), false, false));
        QCOMPARE(comm.entries().size(), 1);

        // A write that fails after the file was opened: the file-size limit
        // makes the disk refuse the bytes, as a full disk would.
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export\n");
        earlier.close();
        // 2000 messages of 100 characters make more than 200,000 bytes, far beyond the 4096
        // allowed below, so the write is sure to fail.
        for (int i = 0; i < 2000; ++i)
            comm.logSystem(QString(100, QLatin1Char('x')));

        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error that saveLog() can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise
        // the soft one again afterwards.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = comm.saveLog(path, false, false);
        // The limit is restored before the result is checked, because a failing check returns at
        // once and would leave it in force for the rest of the run.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!written);
        // A failed save must leave the previous export whole, neither emptied nor partly
        // overwritten.
        QCOMPARE(readAll(path), QStringLiteral("earlier export\n"));
    }

    void viewLines_data()
    {
        QTest::addColumn<bool>("showTime");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("line");
        QTest::newRow("time and text") << true << false << "10:00:00.250  [RX]  hi";
        QTest::newRow("text only") << false << false << "[RX]  hi";
        QTest::newRow("time and hex") << true << true << "10:00:00.250  [RX]  68 69";
        QTest::newRow("hex only") << false << true << "[RX]  68 69";
    }

    void viewLines()
    {
        QFETCH(bool, showTime);
        QFETCH(bool, hex);
        QFETCH(QString, line);
        brontel::LogEntry entry;
        // Setting the fields directly fixes the time, so the expected lines can be written out in
        // full; 250 ms appears as .250.
        entry.timestamp = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0, 250));
        entry.direction = 1; // received
        entry.text = QStringLiteral("hi");
        entry.hex = QStringLiteral("68 69");
        QCOMPARE(entry.viewLine(showTime, hex), line);
    }

    void saveWritesWhereAPlainWriteWould()
    {
        QTemporaryDir dir;
        CommunicationBase comm;
        comm.logSystem(QStringLiteral("new export"));

        // A file with a second hard link: both names see the new contents.
        const QString path = dir.filePath(QStringLiteral("linked.txt"));
        const QString other = dir.filePath(QStringLiteral("other-name.txt"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export\n");
        earlier.close();
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        struct stat before
        {
        };
        ::stat(QFile::encodeName(path).constData(), &before);
        QVERIFY(comm.saveLog(path, false, false));
        struct stat after
        {
        };
        ::stat(QFile::encodeName(path).constData(), &after);
        // An unchanged inode shows that the file was written in place. Renaming a new file over it
        // would give this name a new inode and leave the other link with the old contents.
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(readAll(other).endsWith(QLatin1String("[SYS] new export\n")));

        // A writable file in a directory where no file can be created.
        QTemporaryDir locked;
        const QString inLocked = locked.filePath(QStringLiteral("log.txt"));
        QFile existing(inLocked);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier export\n");
        existing.close();
        // Qt keeps the permissions of owner, user, group and others in four hex digits, so
        // shifting by 4, 8 and 12 bits copies the owner's rights to the rest. Read and write,
        // 0x6000, becomes 0x6666. All need them because the save may run as a user who does not
        // own the file.
        const auto everyone = [](QFileDevice::Permissions owner) {
            return owner | QFileDevice::Permissions::fromInt(owner.toInt() >> 4) |
                   QFileDevice::Permissions::fromInt(owner.toInt() >> 8) |
                   QFileDevice::Permissions::fromInt(owner.toInt() >> 12);
        };
        QVERIFY(existing.setPermissions(everyone(QFileDevice::ReadOwner | QFileDevice::WriteOwner)));
        // Without write permission on the directory no file can be created in it; the execute bit
        // stays so that the existing file can still be reached.
        QVERIFY(
            QFile::setPermissions(locked.path(), everyone(QFileDevice::ReadOwner | QFileDevice::ExeOwner)));
        // QTemporaryDir needs write permission to delete its contents. The guard is declared after
        // it and so runs before its destructor.
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(locked.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // Root may create files anywhere: act as an ordinary user meanwhile.
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::seteuid(65534), 0);
        // Shows that the directory really refuses new files; otherwise a successful save would not
        // prove that the existing file was written directly.
        QFile probe(locked.filePath(QStringLiteral("probe")));
        const bool canCreate = probe.open(QIODevice::WriteOnly);
        const bool written = comm.saveLog(inLocked, false, false);
        // Only the effective user was changed, so root can be taken back. This comes before the
        // checks, since an early return would leave the remaining tests without their rights.
        if (root)
            QCOMPARE(::seteuid(0), 0);
        QVERIFY(!canCreate);
        QVERIFY(written);
        QVERIFY(readAll(inLocked).endsWith(QLatin1String("[SYS] new export\n")));
    }

    void loggingFromWorkerThreads()
    {
        // Four threads log while the owner switches the encoding and the
        // handler: no entry, byte or handled text may be lost.
        CommunicationBase comm;
        std::atomic<qint64> handled{0};
        // The handler can run in several worker threads at once, so it adds to an atomic.
        comm.setRxTextHandler([&handled](const QString& text) { handled += text.size(); });
        std::atomic<qint64> sent{0};
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&comm, &sent, t] {
                for (int i = 0; i < 1000; ++i) {
                    // The length varies from 3 bytes for "0:0" to 5 for "3:999". Each thread sends
                    // 10 * 3 + 90 * 4 + 900 * 5 = 4890 bytes, 19,560 in all.
                    const QByteArray data = QStringLiteral("%1:%2").arg(t).arg(i).toUtf8();
                    sent += data.size();
                    comm.logRx(data);
                    comm.addTxBytes(1);
                }
                // A tight loop of small additions makes the threads collide often, so an update
                // that is not atomic would very likely show in the total.
                for (int i = 0; i < 20000; ++i)
                    comm.addTxBytes(3);
            });
            threads.last()->start();
        }
        for (int i = 0; i < 200; ++i) {
            comm.setEncoding(i % 2 ? QStringLiteral("ASCII") : QStringLiteral("UTF-8"));
            // The new handler does the same as the old one, so the total is unaffected by which of
            // them receives a text.
            comm.setRxTextHandler([&handled](const QString& text) { handled += text.size(); });
        }
        for (QThread* thread : threads) {
            // Every thread must have ended before the totals are read and before its object is
            // deleted; destroying a running QThread aborts the program.
            thread->wait();
            delete thread;
        }
        // 4 threads with 1000 entries each; the default limit must therefore keep at least 4000.
        QCOMPARE(comm.entries().size(), 4000);
        QCOMPARE(comm.entryCount(), 4000);
        QCOMPARE(comm.m_rxBytes.load(), sent.load());
        // Each thread adds 1000 single bytes and 20,000 times 3, that is 61,000, which makes
        // 244,000 for the four.
        QCOMPARE(comm.m_txBytes.load(), qint64(4 * (1000 + 3 * 20000)));
        QCOMPARE(handled.load(), sent.load()); // the texts are ASCII in both encodings
    }
};

// Nothing here needs a window, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestCommBase)
#include "tst_commbase.moc"
