// Start-up benchmark: the real program (its start-up sequence, window closed
// once its first frame is painted) against two floors, taken in turn in the
// same run: a window under the program's theme showing one Latin and one
// Chinese label and the emoji button (the text floor), and a bare Qt window.
// Prints medians, the ratios and resident memory once idle.
//
//     bench_startup [rounds]      (QT_QPA_PLATFORM defaults to offscreen)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct Sample
{
    double ms = 0;      // process start to exit
    double frameMs = 0; // process start to the window's first frame
    long rssKb = 0;
};

Sample runOnce(const QString& program, int idleMs, const QString& dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRONTEL_PROBE_IDLE_MS"), QString::number(idleMs));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    Sample sample;
    QByteArray out;
    while (!out.contains("frame\n") && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    sample.frameMs = double(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(60000);
    sample.ms = double(timer.nsecsElapsed()) / 1e6;
    out += process.readAllStandardOutput();
    const qsizetype at = out.indexOf("rss_kb ");
    if (at >= 0)
        sample.rssKb = out.mid(at + 7).split('\n').value(0).toLong();
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dataHome;

    struct Program
    {
        const char* name;
        QString path;
        std::vector<double> frame, exit;
        Sample idle;
    };
    Program programs[] = {
        {"brontel", QStringLiteral(STARTUP_PROBE), {}, {}, {}},
        {"text floor", QStringLiteral(TEXT_FLOOR_WINDOW), {}, {}, {}},
        {"bare window", QStringLiteral(FLOOR_WINDOW), {}, {}, {}},
    };
    // One warm-up each, so all start from a warm page cache.
    for (const Program& program : programs)
        runOnce(program.path, 0, dataHome.path());
    // Taken in turn, so a change in the machine's load falls on all alike.
    for (int i = 0; i < rounds; ++i) {
        for (Program& program : programs) {
            const Sample sample = runOnce(program.path, 0, dataHome.path());
            program.frame.push_back(sample.frameMs);
            program.exit.push_back(sample.ms);
        }
    }
    // Resident memory once the window has been shown and left idle for a second.
    for (Program& program : programs)
        program.idle = runOnce(program.path, 1000, dataHome.path());

    std::printf("%d rounds, medians     first frame      exit   idle RSS\n", rounds);
    for (const Program& program : programs) {
        std::printf("  %-12s %14.1f ms %7.1f ms %6.1f MB\n", program.name, median(program.frame),
                    median(program.exit), program.idle.rssKb / 1024.0);
    }
    const double frame = median(programs[0].frame);
    std::printf("  brontel / text floor  %6.2f x first frame  (target: at most 1.3 x)\n",
                frame / median(programs[1].frame));
    std::printf("  brontel / bare window %6.2f x first frame\n", frame / median(programs[2].frame));
    std::printf("  idle RSS above the bare window: %.1f MB  (target: idle RSS under 55 MB)\n",
                (programs[0].idle.rssKb - programs[2].idle.rssKb) / 1024.0);
    return 0;
}
