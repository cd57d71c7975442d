// The smallest Qt Widgets program that shows a window: the start-up floor.
// Closes itself once its first frame is painted and prints its resident
// memory.
#include "FirstFrame.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    const auto closeWindow = [&window] {
        std::printf("rss_kb %ld\n", residentKb());
        std::fflush(stdout);
        window.close();
    };
    // Closes once the first frame is painted and the idle time has passed.
    FirstFrame firstFrame([&closeWindow] {
        QTimer::singleShot(qEnvironmentVariableIntValue("BRONTEL_PROBE_IDLE_MS"), closeWindow);
    });
    window.resize(1160, 800);
    window.show();
    return app.exec();
}
