#include "app/Startup.h"

#include "app/CommandLine.h"
#include "core/common/Version.h"
#include "core/i18n/ToolkitTranslation.h"
#include "core/log/DiagnosticLog.h"
#include "gui/workbench/HttpWidget.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTextStream>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace brontel {

void setUpProcess()
{
    static const bool done = [] {
        // Qt's own texts switch with the interface language.
        i18n::toolkit::followLanguage();
#ifdef __GLIBC__
        // The response view's document grows its text buffer by doubling.
        // glibc serves large blocks from the heap once a freed large block
        // has raised its threshold, and then growing a buffer of many
        // megabytes copies it into fresh memory: 50 ms at 8 M characters,
        // 100 ms at 16 M. Blocks served as mappings of their own grow by
        // remapping, without a copy, and go back to the system when freed.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        return true;
    }();
    Q_UNUSED(done);
}

bool installTheme(QFile& theme)
{
    if (!theme.exists())
        theme.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/DarkTheme.qss"));
    if (!theme.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&theme);
    qApp->setStyleSheet(in.readAll());
    theme.close();
    DiagnosticLog::instance().writeLine(QStringLiteral("DarkTheme QSS loaded"));
    return true;
}

int runApplication(int& argc, char** argv)
{
    // Read before the application object: --help and --version answer
    // without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = readCommandLine(arguments);
    if (!line.run) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.error.toLocal8Bit().constData(), stderr);
        return line.exitCode;
    }
    QApplication app(argc, argv);
    setUpProcess();
    // Opened before the name is set, so the directory follows the executable's name.
    DiagnosticLog::instance().openLog(QStringLiteral("Brontel"));
    QApplication::setApplicationName(QStringLiteral("Brontel"));
    QApplication::setApplicationVersion(QStringLiteral(BRONTEL_VERSION));

    QFile theme(kBuiltInTheme);
    installTheme(theme);

    HttpWidget window;
    window.setWindowTitle(QStringLiteral("HTTP调试助手"));
    window.setWindowIcon(QIcon(QStringLiteral(":/icon/Http.ico")));
    window.show();
    DiagnosticLog::instance().writeLine(QStringLiteral("Window shown"));
    for (const QString& file : line.files)
        window.openFile(file);

    return app.exec();
}

} // namespace brontel
