// The program's real start-up, with its window closed as soon as the event
// loop runs: lets tests and benchmarks run the whole sequence unattended.
#include "FirstFrame.h"
#include "app/Startup.h"
#include "core/services/Services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
void closeWindows()
{
    std::printf("rss_kb %ld\n", residentKb());
    // What a file named on the command line put in the window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* list = window->findChild<QListWidget*>(QStringLiteral("httpFileList")); list && list->count() > 0) {
            for (int i = 0; i < list->count(); ++i)
                std::printf("listed %s\n", list->item(i)->text().toUtf8().constData());
        }
    }
    std::fflush(stdout);
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
}

void closeWhenShown()
{
    // The startup hook runs while the application object is being made.
    // The window closes once its first frame is painted (and the idle time
    // has passed): closing it earlier would cut the start-up short.
    // The ad feed goes to a closed loopback port instead of the maker's service.
    brontel::services::setMakerBaseUrl(QStringLiteral("https://127.0.0.1:1"));
    const int idleMs = qEnvironmentVariableIntValue("BRONTEL_PROBE_IDLE_MS");
    new FirstFrame([idleMs] { QTimer::singleShot(idleMs, closeWindows); }, QCoreApplication::instance());
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeWhenShown)

int main(int argc, char** argv)
{
    return brontel::runApplication(argc, argv);
}
