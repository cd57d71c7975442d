/*
 * Checks how the program starts up, partly from outside and partly inside the test process. Runs
 * of the probe executable go through one helper that points the data location at a temporary
 * directory, after which the tests inspect the exit code, the captured output and the log file
 * left on disk. Command-line answers are checked against the program itself, started with no
 * display settings. The theme and icon tests start no process: they use the resources linked into
 * the test and the application-wide style sheet, which must be put back because later tests share
 * it.
 */
#include "app/Startup.h"
#include "core/common/Version.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 when the probe fails to start or outlives the wait, and becomes -2 when it
        // crashes, so neither case can pass for a normal exit with code 0.
        int exitCode = -1;
        QByteArray stderrText;
        QByteArray stdoutText;
    };

    // Runs the real start-up sequence in a process of its own, with the
    // platform's data location pointed at `dataHome`.
    static Run runProbe(const QString& dataHome, const QStringList& arguments = {})
    {
        QProcess probe;
        // The child gets exactly the environment set here, so it starts as a copy of the current
        // one; a fresh one would drop things such as library search paths.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(STARTUP_PROBE), arguments);
        Run run;
        // On a timeout the early return destroys the QProcess, which kills the child, so a hung
        // probe does not outlive the test.
        if (!probe.waitForFinished(60000))
            return run;
        // QProcess gives a meaningful exit code only after a normal exit, hence the status is
        // tested first.
        run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -2;
        run.stderrText = probe.readAllStandardError();
        run.stdoutText = probe.readAllStandardOutput();
        return run;
    }

    // For a data home of /tmp/x and a probe built as /build/probe this gives
    // /tmp/x/probe/logs/Brontel.log.
    static QString logPathUnder(const QString& dataHome)
    {
        // The directory follows the executable's name: the log is opened
        // before the application name "Brontel" is set.
        return dataHome + QStringLiteral("/") + QFileInfo(QStringLiteral(STARTUP_PROBE)).fileName() +
               QStringLiteral("/logs/Brontel.log");
    }

    // The pattern for what one run writes, beginning with the blank line before the header. It
    // carries no anchors, so callers can wrap it, once for a single run or in a repeated group for
    // several.
    static const QString& runBlock()
    {
        static const QString pattern =
            QStringLiteral("\\n=== \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} Brontel ===\\n"
                           "\\d{2}:\\d{2}:\\d{2}\\.\\d{3} DarkTheme QSS loaded\\n"
                           "\\d{2}:\\d{2}:\\d{2}\\.\\d{3} Window shown\\n");
        return pattern;
    }

private slots:
    // The program answers --help and --version, and refuses what it does
    // not know, before any window: with no display at all.
    void theCommandLineIsAnsweredWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("error");
        // An empty expected text means the stream must stay empty, so each row also checks that
        // nothing appears on the other stream.
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                                << QStringLiteral("Usage: brontel [options] [file...]\n") << QString();
        // Standard output is searched for the text, so one line out of the help is enough here.
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("  -v, --version") << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                                   << QStringLiteral("Brontel %1\n").arg(QStringLiteral(BRONTEL_VERSION)) << QString();
        // Refusals exit with 2 and write to standard error only, which lets a script tell them
        // from an answered --help.
        QTest::newRow("an unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << QString()
                                           << QStringLiteral("brontel: Unknown option 'frobnicate'.\n"
                                                             "Try 'brontel --help'.\n");
        QTest::newRow("an argument") << QStringList{QStringLiteral("stray")} << 2 << QString()
                                     << QStringLiteral("brontel: cannot open 'stray': no such file\n");
    }

    void theCommandLineIsAnsweredWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, error);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: an inherited "offscreen" would let the program create a GUI
        // application without a display and hide the very fault this test looks for.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(BRONTEL_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QString stdoutText = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString stderrText = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitCode(), exitCode);
        // The empty case is split off because contains() and startsWith() accept an empty string
        // on any output, so unexpected text would go unnoticed.
        QVERIFY2(out.isEmpty() ? stdoutText.isEmpty() : stdoutText.contains(out), qPrintable(stdoutText));
        QVERIFY2(error.isEmpty() ? stderrText.isEmpty() : stderrText.startsWith(error), qPrintable(stderrText));
    }

    void firstRunCreatesTheLogAndExitsCleanly()
    {
        QTemporaryDir home;
        const Run run = runProbe(home.path());
        QCOMPARE(run.exitCode, 0);

        QFile log(logPathUnder(home.path()));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QString text = QString::fromUtf8(log.readAll());
        // \A and \z tie the pattern to the whole file. A plain $ would also match before a final
        // newline, so \z is the stricter end.
        QVERIFY2(QRegularExpression(QStringLiteral("\\A") + runBlock() + QStringLiteral("\\z"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        // No second directory may appear under the application name once that name has been set.
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("/Brontel")));
    }

    void secondRunAppendsABlock()
    {
        QTemporaryDir home;
        QCOMPARE(runProbe(home.path()).exitCode, 0);
        QCOMPARE(runProbe(home.path()).exitCode, 0);

        QFile log(logPathUnder(home.path()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // Exactly two blocks must fill the file: a log truncated at start-up would hold one, and a
        // stray line between or after them would break the match.
        QVERIFY2(QRegularExpression(QStringLiteral("\\A(") + runBlock() + QStringLiteral("){2}\\z"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
    }

    // "brontel FILE.http": the window opens with the file's requests listed.
    void aFileNamedOnTheCommandLineIsOpened()
    {
        QTemporaryDir home;
        QFile file(home.filePath(QStringLiteral("api.http")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first request has a name after ###, the second has none, so the expected listing
        // shows the name for one and the method with the URL for the other.
        file.write("### 列表\nGET http://127.0.0.1:1/items\n\n###\nPOST http://127.0.0.1:1/items\n");
        file.close();
        const Run run = runProbe(home.path(), {file.fileName()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.stdoutText.contains("listed 列表\nlisted POST http://127.0.0.1:1/items\n"), run.stdoutText.constData());
    }

    void unwritableLocationIsSilent()
    {
        QTemporaryDir tmp;
        // A plain file where the data directory should be: nothing can be created below it.
        const QString blocked = tmp.filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const Run run = runProbe(blocked);
        QCOMPARE(run.exitCode, 0);
        // Qt prints warnings beginning with "QIODevice" when a device that is not open is written
        // to, so their absence shows the failed log is left alone.
        QVERIFY2(!run.stderrText.contains("QIODevice"), run.stderrText.constData());
        QCOMPARE(QFileInfo(blocked).size(), 0);
    }

    void builtInThemeWinsOverFileBesideExecutable()
    {
        // installTheme() runs in this process, so the directory that counts is that of the test
        // executable, not of the probe.
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/DarkTheme.qss");
        QFile sideFile(beside);
        QVERIFY(sideFile.open(QIODevice::WriteOnly));
        sideFile.write("QWidget { color: #123456; }");
        sideFile.close();
        // A failing check returns from the function at once; the guard still removes the file,
        // which would otherwise affect later runs. Removing it a second time after the explicit
        // removal below does no harm.
        const auto cleanup = qScopeGuard([&] { QFile::remove(beside); });

        QFile builtIn(brontel::kBuiltInTheme);
        QVERIFY(brontel::installTheme(builtIn));
        QVERIFY(qApp->styleSheet().contains(QLatin1String("QFrame#headerBar")));
        QVERIFY(!qApp->styleSheet().contains(QLatin1String("#123456")));

        // Without the resource, the file beside the executable is read.
        QFile missing(QStringLiteral(":/styles/NoSuchTheme.qss"));
        QVERIFY(brontel::installTheme(missing));
        // The whole sheet is compared, so the file replaces the built-in theme installed above and
        // is not appended to it.
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: #123456; }"));

        // With neither, nothing is installed and the sheet stays as it was.
        QFile::remove(beside);
        QFile none(QStringLiteral(":/styles/NoSuchTheme.qss"));
        QVERIFY(!brontel::installTheme(none));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: #123456; }"));
        // The style sheet belongs to the application object, which the following tests share.
        qApp->setStyleSheet(QString());
    }

    void themeCoversEveryWidgetFamilyAndObjectName()
    {
        QFile theme(brontel::kBuiltInTheme);
        QVERIFY(theme.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString qss = QString::fromUtf8(theme.readAll());
        // These are plain substrings of the sheet, so spacing, order and grouping count:
        // "QListWidget, QListView {" needs that exact rule head. Entries without a brace, such as
        // "QCheckBox", also match longer selectors that contain them.
        const QStringList selectors = {QStringLiteral("QWidget {"),
                                       QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit {"),
                                       QStringLiteral("QPushButton {"),
                                       QStringLiteral("QComboBox {"),
                                       QStringLiteral("QTabBar::tab {"),
                                       QStringLiteral("QListWidget, QListView {"),
                                       QStringLiteral("QScrollBar:vertical {"),
                                       QStringLiteral("QLabel {"),
                                       QStringLiteral("QGroupBox {"),
                                       QStringLiteral("QCheckBox"),
                                       QStringLiteral("QRadioButton"),
                                       QStringLiteral("QSpinBox"),
                                       QStringLiteral("QToolTip {"),
                                       QStringLiteral("QMenu {"),
                                       QStringLiteral("QMenuBar {"),
                                       QStringLiteral("QProgressBar {"),
                                       QStringLiteral("#headerBar"),
                                       QStringLiteral("#headerIcon"),
                                       QStringLiteral("#headerTitle"),
                                       QStringLiteral("#headerVersion"),
                                       QStringLiteral("#accentButton"),
                                       QStringLiteral("#sendButton"),
                                       QStringLiteral("#dangerButton"),
                                       QStringLiteral("#smallButton"),
                                       QStringLiteral("#logOutput"),
                                       QStringLiteral("#statusBar"),
                                       QStringLiteral("#separator"),
                                       QStringLiteral("#txLabel"),
                                       QStringLiteral("#rxLabel"),
                                       QStringLiteral("#connStatus"),
                                       QStringLiteral("#vertSep")};
        for (const QString& selector : selectors)
            QVERIFY2(qss.contains(selector), qPrintable(selector));
    }

    void iconIsOne64x64PngImage()
    {
        QFile file(QStringLiteral(":/icon/Http.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();
        // The length is given explicitly because the bytes contain zeros, at which a plain C
        // string would end.
        QCOMPARE(ico.left(6), QByteArray("\0\0\1\0\1\0", 6)); // icon file, one image
        QCOMPARE(quint8(ico.at(6)), quint8(64));
        QCOMPARE(quint8(ico.at(7)), quint8(64));
        QCOMPARE(quint8(ico.at(12)), quint8(32)); // bits per pixel
        // The image data starts after the 6-byte file header and one 16-byte directory entry: 6 +
        // 16 = 22. The PNG signature there shows that the image is stored as PNG and not as a
        // bitmap.
        QCOMPARE(ico.mid(22, 8), QByteArray("\x89PNG\r\n\x1a\n"));

        QVERIFY(!QIcon(QStringLiteral(":/icon/Http.ico")).isNull());
        // The checks above read raw bytes; this one shows that Qt can also decode the icon.
        QCOMPARE(QImage(QStringLiteral(":/icon/Http.ico")).size(), QSize(64, 64));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
