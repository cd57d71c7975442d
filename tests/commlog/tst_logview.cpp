// The log view: batched display, line texts and colours, scrolling, export,
// the context menu and the item delegate.
#include "Modal.h"
#include "Wait.h"
#include "core/log/CommunicationBase.h"
#include "gui/log/LogViewWidget.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using brontel::CommunicationBase;
using brontel::LogViewWidget;

// Runs a LogViewWidget against a CommunicationBase and checks what the user would see, copy or
// export. Tests build a fresh pair, log through comm or queue entries on the view, wait until the
// list holds the expected number of rows, and then read them through list() and lines(). The wait
// matters because rows appear later than they are logged. Dialogs and menus block the call that
// opens them, so the code answering them is registered before that call. Buttons share one object
// name and are told apart by position, an order that makeUp() pins for the other tests.
class TestLogView : public QObject
{
    Q_OBJECT

    static QListWidget* list(LogViewWidget& view)
    {
        // The lookup goes by object name and gives null when there is no such child. makeUp()
        // checks for that; the other tests use the result directly.
        return view.findChild<QListWidget*>(QStringLiteral("logOutput"));
    }

    // Takes a snapshot of the row texts from top to bottom. Rows added later do not show up in a
    // list already returned.
    static QStringList lines(LogViewWidget& view)
    {
        QStringList out;
        for (int i = 0; i < list(view)->count(); ++i)
            out << list(view)->item(i)->text();
        return out;
    }

    // Answers the next save dialog with `path` typed into its name field.
    static void answerSaveDialog(const QString& path, QString* suggested = nullptr)
    {
        // Must be called before the click that opens the dialog, because the click returns only
        // after the dialog is closed. The path is captured by value, but `suggested` is a bare
        // pointer, so the caller's string has to live until then.
        testsupport::onNextModal<QFileDialog>([path, suggested](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Read the proposed name first; the next step overwrites it.
            if (suggested)
                *suggested = name->text();
            name->setText(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        });
    }

private slots:
    void makeUp()
    {
        // The view is handed a pointer to comm. Declaring comm first means it is destroyed last
        // and outlives the view.
        CommunicationBase comm;
        LogViewWidget view(&comm);
        QVERIFY(list(view));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("txLabel"))->text(), QStringLiteral("TX: 0 bytes"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("rxLabel"))->text(), QStringLiteral("RX: 0 bytes"));
        // Position is the only difference in how tests reach these buttons: 0 resets the counters,
        // 1 clears the log, 2 exports. Reordering them in the widget breaks the tests that click
        // by index.
        QStringList buttons;
        for (QPushButton* b : view.findChildren<QPushButton*>(QStringLiteral("smallButton")))
            buttons << b->text();
        QCOMPARE(buttons, (QStringList{QStringLiteral("重置计数"), QStringLiteral("清除日志"),
                                       QStringLiteral("导出")}));
        QVERIFY(view.findChild<QFrame*>(QStringLiteral("statusBar")));

        // Unlike the rows, the byte counters are expected to be right as soon as the log call
        // returns, so there is no wait here. "abc" adds 3 to TX and "hello" adds 5 to RX.
        comm.logTx(QByteArray("abc"));
        comm.logRx(QByteArray("hello"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("txLabel"))->text(), QStringLiteral("TX: 3 bytes"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("rxLabel"))->text(), QStringLiteral("RX: 5 bytes"));
        view.findChildren<QPushButton*>(QStringLiteral("smallButton")).first()->click();
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("txLabel"))->text(), QStringLiteral("TX: 0 bytes"));
    }

    void entriesArriveInOneBatch()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        // Without the timestamp the line text is fixed and can be compared whole.
        comm.setShowTimestamp(false);
        comm.logTx(QByteArray("one"));
        comm.logRx(QByteArray("two"));
        comm.logSystem(QStringLiteral("three"));
        comm.logTx(QByteArray("x"));
        // The event loop has not run since the first log call, so a row here would mean that
        // entries bypass the queue.
        QCOMPARE(list(view)->count(), 0); // queued until the timer runs
        BRONTEL_WAIT_UNTIL(list(view)->count() == 4, 5000);
        // The fourth entry only counts towards the batch; mid(0, 3) leaves its text out.
        QCOMPARE(lines(view).mid(0, 3), (QStringList{QStringLiteral("[TX]  one"), QStringLiteral("[RX]  two"),
                                                     QStringLiteral("[SYS]  three")}));
        // The colour depends on the direction: one each for TX, RX and SYS.
        QCOMPARE(list(view)->item(0)->foreground().color(), QColor(255, 215, 0));
        QCOMPARE(list(view)->item(1)->foreground().color(), QColor(0, 255, 200));
        QCOMPARE(list(view)->item(2)->foreground().color(), QColor(136, 146, 160));

        // Display settings apply to lines flushed afterwards only.
        comm.setHexDisplay(true);
        comm.setShowTimestamp(true);
        // "Hi" is the bytes 0x48 and 0x69, so hex display has to give "48 69". The pattern also
        // asks for a timestamp with milliseconds and two blanks between the parts.
        comm.logRx(QByteArray("Hi"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 5, 5000);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}\\.\\d{3}  \\[RX\\]  48 69$"))
                    .match(lines(view).last())
                    .hasMatch());
        // The first row keeps the form it was given when flushed, although both settings have
        // changed since.
        QCOMPARE(lines(view).first(), QStringLiteral("[TX]  one"));
    }

    void aBurstIsShownWholeWithoutMoreTraffic()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        // Queued on the view directly, without going through comm. 250 is more than the 200 rows
        // one flush shows, so 50 are left over.
        for (int i = 0; i < 250; ++i)
            view.enqueueEntry(brontel::LogEntry::makeSystemEntry(QString::number(i)));
        // Flushing by hand, before the event loop gets a turn, shows the limit of a single flush:
        // exactly 200 rows.
        view.flushPendingItems();
        QCOMPARE(list(view)->count(), 200);
        // The rest follows on its own.
        BRONTEL_WAIT_UNTIL(list(view)->count() == 250, 5000);
        // endsWith() ignores what stands before the direction tag. The last number shows that the
        // end of the burst arrived, not just the right count.
        QVERIFY(lines(view).last().endsWith(QLatin1String("[SYS]  249")));
    }

    void laterEntriesAreStillBatchedAfterABurst()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        // At 200 rows a flush, 450 entries take at least three: 200, 200 and 50.
        for (int i = 0; i < 450; ++i)
            comm.logSystem(QString::number(i));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 450, 5000);
        // After the burst, entries wait for the batching interval again: a
        // few logged one after another arrive in one batch.
        QTimer* timer = view.findChild<QTimer*>();
        QVERIFY(timer);
        // The timer has to be back at its normal 50 ms once the backlog is gone.
        QCOMPARE(timer->interval(), 50);
        // Logged over several turns of the event loop, shown in one of them.
        int turn = 0;
        // A zero-interval timer fires whenever the event loop comes round, so `turn` numbers the
        // passes of the loop. Rows inserted with the same number came in together.
        QTimer turns;
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, this, [&turn] { ++turn; });
        turns.start();
        QList<int> insertedAt;
        // Notes the loop pass for every insertion signal, which tells one batch from several small
        // ones; the row count alone could not.
        connect(list(view)->model(), &QAbstractItemModel::rowsInserted, this,
                [&insertedAt, &turn] { insertedAt << turn; });
        for (int i = 0; i < 5; ++i) {
            comm.logSystem(QStringLiteral("later %1").arg(i));
            QCOMPARE(list(view)->count(), 450); // waits for the batch
            // Lets the loop advance between entries. Without this all five would be logged in one
            // pass and would arrive together even if nothing were batched.
            QCoreApplication::processEvents();
        }
        BRONTEL_WAIT_UNTIL(list(view)->count() == 455, 5000);
        // Lines are inserted one at a time, giving five signals for five rows. A single batch
        // leaves five equal numbers, such as 7, 7, 7, 7, 7.
        QCOMPARE(insertedAt.size(), 5);
        QVERIFY2(std::all_of(insertedAt.cbegin(), insertedAt.cend(),
                             [&](int t) { return t == insertedAt.first(); }),
                 "the later entries came in more than one batch");
    }

    void aHugeLineIsDrawnShortAndCopiedWhole()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        view.resize(600, 300);
        view.show();
        // 2 MiB is 2097152 characters. Even at one pixel each, measuring the whole line would go
        // far past the limit of 100000 checked below.
        const QByteArray huge(2 * 1024 * 1024, 'r');
        comm.logRx(huge);
        BRONTEL_WAIT_UNTIL(list(view)->count() == 1, 5000);
        // Measured and painted from a bounded part of the line.
        QAbstractItemDelegate* delegate = list(view)->itemDelegate();
        QStyleOptionViewItem option;
        option.initFrom(list(view));
        // Asks the delegate directly, so the width is its own answer and not one the list has
        // adjusted.
        const QSize hint = delegate->sizeHint(option, list(view)->model()->index(0, 0));
        QVERIFY2(hint.width() < 100000, qPrintable(QString::number(hint.width())));
        // grab() renders the viewport at once and so takes the delegate through its paint path.
        // The picture itself is not compared.
        list(view)->viewport()->grab();
        // The line itself keeps every byte, for copying and export.
        QVERIFY(list(view)->item(0)->text().endsWith(QString::fromLatin1(huge)));
    }

    void workerThreadEntriesArriveCompleteAndInOrder()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        comm.setShowTimestamp(false);
        // The thread uses comm by reference, so it has to finish before this function returns.
        QThread* worker = QThread::create([&comm] {
            for (int i = 0; i < 1500; ++i)
                comm.logRx(QByteArray::number(i));
        });
        worker->start();
        // The main thread blocks here and runs no events, so the whole load of 1500 entries is
        // logged before the wait below lets the view catch up.
        worker->wait();
        // Only after wait(): destroying a QThread that is still running aborts the program.
        delete worker;
        BRONTEL_WAIT_UNTIL(list(view)->count() == 1500, 10000);
        // Each row must carry its own index, so a lost, doubled or swapped entry fails at the
        // first row it affects.
        for (int i = 0; i < 1500; ++i)
            QCOMPARE(list(view)->item(i)->text(), QStringLiteral("[RX]  %1").arg(i));
    }

    void followsNewLinesOnlyAtTheBottom()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        // The window is kept small so that 300 lines overflow it and the scroll bar has a range to
        // move in.
        view.resize(400, 300);
        view.show();
        for (int i = 0; i < 300; ++i)
            comm.logSystem(QString::number(i));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 300, 5000);
        QScrollBar* bar = list(view)->verticalScrollBar();
        // A separate wait, since the rows may be in the list before the view has scrolled to them.
        BRONTEL_WAIT_UNTIL(bar->value() == bar->maximum(), 5000);

        bar->setValue(bar->maximum() - 200);
        // Read back instead of computed, because the scroll bar clamps what it is given.
        const int kept = bar->value();
        comm.logSystem(QStringLiteral("more"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 301, 5000);
        // The new line makes the content longer, but a reader who has scrolled up must stay where
        // they were.
        QCOMPARE(bar->value(), kept);

        // Back to the bottom once the line above is laid out, as a user would see it.
        list(view)->doItemsLayout();
        // maximum() takes in the newest row only after the layout above. A stale value would stop
        // short of the bottom, and the view would then rightly not follow.
        bar->setValue(bar->maximum());
        comm.logSystem(QStringLiteral("again"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 302, 5000);
        BRONTEL_WAIT_UNTIL(bar->value() == bar->maximum(), 5000);

        comm.m_autoScroll = false;
        bar->setValue(0);
        comm.logSystem(QStringLiteral("quiet"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 303, 5000);
        QCOMPARE(bar->value(), 0);
    }

    void fontAndSpacingAreClamped()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        // One row exists before the font changes, so the test also sees that rows already shown
        // take the new size.
        comm.logSystem(QStringLiteral("a"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 1, 5000);
        // 40 is above the range and becomes 18.
        view.setFontSize(40);
        QCOMPARE(list(view)->font().pointSize(), 18);
        QCOMPARE(list(view)->item(0)->font().pointSize(), 18);
        // -20 is cut to -8. Spacing changes only the top and bottom padding, the sides stay at
        // 6px, and the 18pt from the step before is kept.
        view.setLineSpacing(-20);
        QCOMPARE(list(view)->styleSheet(),
                 QStringLiteral("QListWidget::item { padding: -8px 6px -8px 6px; font-size: 18pt; }"));
        // The other ends of both ranges: size 1 is raised to 7 and spacing 99 is cut to 12.
        view.setFontSize(1);
        view.setLineSpacing(99);
        QCOMPARE(list(view)->styleSheet(),
                 QStringLiteral("QListWidget::item { padding: 12px 6px 12px 6px; font-size: 7pt; }"));
    }

    void clearEmptiesViewAndLog()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        comm.logSystem(QStringLiteral("a"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 1, 5000);
        view.findChildren<QPushButton*>(QStringLiteral("smallButton")).at(1)->click();
        // Both are checked without a wait, so the click itself must empty the rows and also the
        // entries comm keeps.
        QCOMPARE(list(view)->count(), 0);
        QCOMPARE(comm.entries().size(), 0);
    }

    void exportBothFormats_data()
    {
        QTest::addColumn<QString>("fileName");
        // An empty firstLine marks the plain text format; exportBothFormats() picks its checks by
        // it.
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("text") << "log.txt"
                              << "";
        // The mixed case shows that the suffix selects CSV however it is written.
        QTest::newRow("csv, any case") << "log.CsV"
                                       << "Timestamp,Direction,Data";
    }

    void exportBothFormats()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        CommunicationBase comm;
        LogViewWidget view(&comm);
        // The quote inside the data is there for CSV, where it must be doubled: q"uote becomes
        // "q""uote".
        comm.logTx(QByteArray("q\"uote"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 1, 5000);

        const QString path = dir.filePath(fileName);
        QString suggested;
        // `suggested` is filled while the click below is still running, and is ready once it
        // returns.
        answerSaveDialog(path, &suggested);
        view.findChildren<QPushButton*>(QStringLiteral("smallButton")).at(2)->click();
        // The proposed name is a date of 8 digits and a time of 6, with no suffix.
        QVERIFY2(QRegularExpression(QStringLiteral("^Communication_Log_\\d{8}_\\d{6}$"))
                     .match(suggested)
                     .hasMatch(),
                 qPrintable(suggested));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        if (firstLine.isEmpty()) {
            // The exported text has one blank after the tag where the view shows two, so this is
            // not simply the row text written out.
            QVERIFY(content.endsWith(QLatin1String(" [TX] q\"uote\n")));
        } else {
            QVERIFY(content.startsWith(firstLine + QLatin1Char('\n')));
            QVERIFY(content.contains(QLatin1String("\"[TX]\",\"q\"\"uote\"\n")));
        }
        // The note about the export is logged after the content was taken, so it appears in the
        // view but not in the file it reports on.
        QVERIFY(!content.contains(QStringLiteral("日志已导出")));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 2, 5000);
        QVERIFY(lines(view).last().endsWith(QStringLiteral("[SYS]  日志已导出: ") + path));
    }

    void exportFailureWarns()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        comm.logSystem(QStringLiteral("a"));
        // A directory nothing can be created in, even by root.
        const QString path = QStringLiteral("/proc/brontel-export.txt");
        QString title, text;
        answerSaveDialog(path);
        // One click opens two modals in turn, first the save dialog and then the warning, so both
        // answers are registered beforehand. Title and text are copied out while the box is
        // certain to exist.
        testsupport::onNextModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        view.findChildren<QPushButton*>(QStringLiteral("smallButton")).at(2)->click();
        QCOMPARE(title, QStringLiteral("导出失败"));
        QCOMPARE(text, QStringLiteral("无法写入文件: ") + path);
    }

    void contextMenuCopies()
    {
        CommunicationBase comm;
        comm.setShowTimestamp(false);
        LogViewWidget view(&comm);
        view.resize(400, 300);
        view.show();
        comm.logSystem(QStringLiteral("first"));
        comm.logSystem(QStringLiteral("second"));
        comm.logSystem(QStringLiteral("third"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 3, 5000);
        // Rows 0 and 2 are selected and row 1 is not, so a copy of the selection differs both from
        // a copy of everything and from a copy of one continuous range.
        list(view)->item(0)->setSelected(true);
        list(view)->item(2)->setSelected(true);
        // The menu is opened over the unselected middle row. What gets copied must follow the
        // selection, not the row under the pointer.
        const QPoint onItem = list(view)->visualItemRect(list(view)->item(1)).center();

        // Registers the answer, then opens the menu. The menu runs inside the invokeMethod() call,
        // so the clipboard can be checked as soon as this returns.
        const auto chooseFromMenu = [&](const QString& entry) {
            testsupport::onNextModal<QMenu>([entry](QMenu* menu) {
                QStringList texts;
                for (QAction* action : menu->actions())
                    texts << action->text();
                QCOMPARE(texts, (QStringList{QStringLiteral("复制"), QStringLiteral("复制全部")}));
                for (QAction* action : menu->actions()) {
                    if (action->text() == entry) {
                        // Highlighting the entry and pressing Return triggers it as a keyboard
                        // user would, and closes the menu.
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Return);
                    }
                }
            });
            QVERIFY(QMetaObject::invokeMethod(&view, "handleContextMenu", Q_ARG(QPoint, onItem)));
        };

        chooseFromMenu(QStringLiteral("复制"));
        // Lines are joined by a newline, with none after the last.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[SYS]  first\n[SYS]  third"));
        chooseFromMenu(QStringLiteral("复制全部"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[SYS]  first\n[SYS]  second\n[SYS]  third"));

        // Empty space below the last line: no menu.
        bool shown = false;
        {
            // Closing the menu keeps a wrongly shown one from blocking the test; `shown` then
            // reports it. The inner block limits how long the watch is held.
            const auto watch = testsupport::watchModal<QMenu>([&](QMenu* menu) {
                shown = true;
                menu->close();
            });
            // A menu would run its own event loop inside this call.
            QVERIFY(QMetaObject::invokeMethod(&view, "handleContextMenu", Q_ARG(QPoint, QPoint(10, 280))));
        }
        QVERIFY(!shown);
    }

    void delegateCentresLines()
    {
        CommunicationBase comm;
        LogViewWidget view(&comm);
        view.resize(400, 200);
        view.setLineSpacing(10); // tall rows
        view.show();
        comm.logSystem(QStringLiteral("WWWW"));
        BRONTEL_WAIT_UNTIL(list(view)->count() == 1, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect row = list(view)->visualItemRect(list(view)->item(0));
        // Only the row's rectangle is grabbed, so y in the picture is the distance from the top of
        // the row.
        const QImage shot = list(view)->viewport()->grab(row).toImage();
        // The drawn text's rows sit in the middle of the item's rectangle.
        const QColor background = shot.pixelColor(shot.width() - 2, 1);
        int top = -1, bottom = -1;
        // Finds the first and last pixel rows that hold text, looking only at the 80 leftmost
        // columns.
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < 80; ++x) {
                // The green limit skips the faint edges of smoothed glyphs; the system colour
                // itself has a green of 146.
                if (shot.pixelColor(x, y) != background && shot.pixelColor(x, y).green() > 100) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            }
        }
        // top stays -1 if no text pixel was found, and the distances below would then mean
        // nothing.
        QVERIFY(top >= 0);
        // In a picture 40 high with text from row 14 to row 25, 14 rows are above and 40 - 1 - 25
        // = 14 below.
        const int above = top, below = shot.height() - 1 - bottom;
        QVERIFY2(qAbs(above - below) <= 4,
                 qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// it.
QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
