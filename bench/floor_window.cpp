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
        QFile status(QStringLiteral("/proc/self/status"));
        long rss = -1;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            }
        }
        std::printf("rss_kb %ld\n", rss);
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
