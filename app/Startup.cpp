#include "app/Startup.h"

#include "core/log/DiagnosticLog.h"
#include "core/common/Version.h"
#include "gui/workbench/HttpWidget.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTextStream>

namespace brontel {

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
    QApplication app(argc, argv);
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

    return app.exec();
}

} // namespace brontel
