// Start-up benchmark: the real program (its start-up sequence, window closed
// as soon as the event loop runs) against a bare Qt window, alternating, in
// the same run. Prints medians, their ratio and resident memory once idle.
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

    // One warm-up each, so both start from a warm page cache.
    runOnce(QStringLiteral(STARTUP_PROBE), 0, dataHome.path());
    runOnce(QStringLiteral(FLOOR_WINDOW), 0, dataHome.path());

    std::vector<double> program, floor, programFrame, floorFrame;
    for (int i = 0; i < rounds; ++i) {
        const Sample p = runOnce(QStringLiteral(STARTUP_PROBE), 0, dataHome.path());
        const Sample f = runOnce(QStringLiteral(FLOOR_WINDOW), 0, dataHome.path());
        program.push_back(p.ms);
        programFrame.push_back(p.frameMs);
        floor.push_back(f.ms);
        floorFrame.push_back(f.frameMs);
    }
    // Resident memory once the window has been shown and left idle for a second.
    const Sample programIdle = runOnce(QStringLiteral(STARTUP_PROBE), 1000, dataHome.path());
    const Sample floorIdle = runOnce(QStringLiteral(FLOOR_WINDOW), 1000, dataHome.path());

    const double p = median(program), f = median(floor);
    const double pf = median(programFrame), ff = median(floorFrame);
    std::printf("%d rounds, medians     first frame      exit   idle RSS\n", rounds);
    std::printf("  %-12s %14.1f ms %7.1f ms %6.1f MB\n", "brontel", pf, p, programIdle.rssKb / 1024.0);
    std::printf("  %-12s %14.1f ms %7.1f ms %6.1f MB\n", "bare window", ff, f, floorIdle.rssKb / 1024.0);
    std::printf(
        "  ratio        %14.2f x  %7.2f x   (target: first frame at most 1.5 x, idle RSS under 60 MB)\n",
        pf / ff, p / f);
    return 0;
}
