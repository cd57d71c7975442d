// How far a transfer has got and how fast, as the status row words it.
#include "core/i18n/LanguageManager.h"
#include "core/net/TransferMeter.h"
#include "gui/words/StatusWords.h"

#include <QScopeGuard>
#include <QTest>

using brontel::net::TransferMeter;

class TestTransferMeter : public QObject
{
    Q_OBJECT

private slots:
    void rateOverTheLastSecond()
    {
        TransferMeter meter;
        QCOMPARE(meter.bytesPerSecond(0), 0.0);
        meter.update(0, -1, 0);
        QVERIFY(!meter.started());
        meter.update(100 * 1024, 3000 * 1024, 500);
        QVERIFY(meter.started());
        QCOMPARE(meter.total(), 3000 * 1024);
        QCOMPARE(meter.bytesPerSecond(500), 200.0 * 1024); // 100 KB in half a second
        // Steady at 300 KB/s for three seconds: the first half second is forgotten.
        for (qint64 t = 600; t <= 3500; t += 100)
            meter.update(100 * 1024 + (t - 500) * 300 * 1024 / 1000, 3000 * 1024, t);
        QCOMPARE(qRound(meter.bytesPerSecond(3500) / 1024), 300);
        // Nothing more for two seconds: it slows down, and no report is needed for that.
        QVERIFY(meter.bytesPerSecond(5500) < 150 * 1024);
        QCOMPARE(meter.stalledMs(5500), 0);
        // Nothing for over three: it has stalled, its rate is 0 and it says
        // for how long (it showed the last speed for as long as it stood).
        QCOMPARE(meter.bytesPerSecond(43500), 0.0);
        QCOMPARE(meter.stalledMs(43500), 40000);
        // The same count again is no move; a byte more is.
        meter.update(meter.done(), 3000 * 1024, 44000);
        QCOMPARE(meter.stalledMs(44000), 40500);
        meter.update(meter.done() + 1, 3000 * 1024, 44500);
        QCOMPARE(meter.stalledMs(44500), 0);
        meter.reset();
        QCOMPARE(meter.done(), 0);
        QCOMPARE(meter.total(), -1);
    }

    // A slow stream reporting once a second (28 B each time), after a wait
    // of six seconds for its first byte: the rate read four times a second
    // is the stream's own, never the wait's.
    void aSlowStreamReadsItsOwnRate()
    {
        TransferMeter meter;
        meter.update(0, -1, 0);
        qint64 done = 0;
        for (qint64 t = 6000; t <= 20000; t += 1000) {
            done += 28;
            meter.update(done, -1, t);
            for (qint64 tick = t; tick < t + 1000; tick += 250) {
                const double rate = meter.bytesPerSecond(tick);
                if (t == 6000)
                    QCOMPARE(rate, 0.0); // one report with bytes: no rate yet
                else
                    QVERIFY2(rate >= 25 && rate <= 31,
                             qPrintable(QStringLiteral("%1 at %2").arg(rate).arg(tick)));
            }
        }
        // A drip of 10 B every 100 ms: 100 B/s.
        meter.reset();
        meter.update(0, -1, 0);
        for (qint64 t = 100; t <= 3000; t += 100)
            meter.update(t / 10, -1, t);
        QVERIFY(qAbs(meter.bytesPerSecond(3050) - 100.0) < 5);
    }

    void waiting_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("words");
        QTest::newRow("under a second") << 0 << qint64(500) << "请求中..";
        QTest::newRow("twelve seconds") << 0 << qint64(12400) << "请求中.. 12 s";
        QTest::newRow("English") << 1 << qint64(3999) << "Requesting… 3 s";
    }

    void waiting()
    {
        QFETCH(int, language);
        QFETCH(qint64, elapsed);
        QFETCH(QString, words);
        const auto chinese = qScopeGuard([] { brontel::LanguageManager::instance().setLanguage(0); });
        brontel::LanguageManager::instance().setLanguage(language);
        QCOMPARE(brontel::words::waiting(elapsed), words);
    }

    void words_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("uploading");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("words");
        QTest::newRow("known length") << 0 << false << qint64(1258291) << qint64(3145728) << 307200.0
                                      << "请求中.. 1.2 MB / 3.0 MB · 300 KB/s";
        QTest::newRow("unknown length")
            << 0 << false << qint64(1258291) << qint64(-1) << 307200.0 << "请求中.. 1.2 MB · 300 KB/s";
        QTest::newRow("uploading") << 0 << true << qint64(512) << qint64(2048) << 500.0
                                   << "上传中.. 512 B / 2.0 KB · 500 B/s";
        QTest::newRow("English, known length") << 1 << false << qint64(1258291) << qint64(3145728) << 307200.0
                                               << "Requesting… 1.2 MB / 3.0 MB · 300 KB/s";
        QTest::newRow("English, unknown length")
            << 1 << false << qint64(1258291) << qint64(0) << 1572864.0 << "Requesting… 1.2 MB · 1.5 MB/s";
        QTest::newRow("English, uploading") << 1 << true << qint64(1048576) << qint64(3145728) << 2048.0
                                            << "Uploading… 1.0 MB / 3.0 MB · 2 KB/s";
        QTest::newRow("stalled") << 0 << true << qint64(1258291) << qint64(3145728) << -40000.0
                                 << "上传中.. 1.2 MB / 3.0 MB · 停顿 40 s";
        QTest::newRow("English, stalled") << 1 << true << qint64(1258291) << qint64(3145728) << -40000.0
                                          << "Uploading… 1.2 MB / 3.0 MB · stalled for 40 s";
    }

    void words()
    {
        QFETCH(int, language);
        QFETCH(bool, uploading);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, rate);
        QFETCH(QString, words);
        const auto chinese = qScopeGuard([] { brontel::LanguageManager::instance().setLanguage(0); });
        brontel::LanguageManager::instance().setLanguage(language);
        // A negative rate in the table is a stall of that many milliseconds.
        QCOMPARE(rate < 0 ? brontel::words::progress(uploading, done, total, 0, qint64(-rate))
                          : brontel::words::progress(uploading, done, total, rate),
                 words);
    }
};

QTEST_GUILESS_MAIN(TestTransferMeter)
#include "tst_transfer_meter.moc"
