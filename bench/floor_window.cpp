// The smallest Qt Widgets program that shows a window: the start-up floor.
// Closes itself once the event loop runs and prints its resident memory.
#include "FirstFrame.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstFrame firstFrame;
    QWidget window;
    window.resize(1160, 800);
    window.show();
    QTimer::singleShot(qEnvironmentVariableIntValue("BRONTEL_PROBE_IDLE_MS"), [&] {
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
    });
    return app.exec();
}
