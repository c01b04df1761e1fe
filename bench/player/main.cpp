// Player benchmark: the application's video item (libmpv render API in a Qt Quick window) against
// mpv's own command-line player (--vo=gpu, OpenGL through EGL on X, software rendering allowed) on
// the same clip: time to first frame from a local file and over loopback HTTP, and CPU time over
// a stretch of playback. Prints figures and ratios (application / mpv); the goal is at most 1.1.

#include "media_fixture.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/engine/mpv_media_engine.h"
#include "screen/player/engine/mpv_video_item.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The same size is used for the application's window and for mpv's --geometry, so both sides draw
// the same number of pixels.
constexpr QSize kWindowSize(640, 360);

// runs is the number of measured first-frame runs per source, cpuSeconds the total measured
// playback, split across rounds in main; cacheDir is filled in by main and shared by both players.
struct Settings
{
    int runs = 5;
    int cpuSeconds = 30;
    bool firstFrame = true;
    bool cpu = true;
    QString cacheDir;
};

// Options on both sides: the engine's own, given to the command-line player too.
QStringList cliOptions(const Settings &settings)
{
    // --msg-time and cplayer=v make mpv print the time-stamped "first video frame" line that
    // cliFirstFrame and cliCpu wait for, while all other messages are limited to errors;
    // --no-config keeps the user's mpv configuration out of the comparison.
    return {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-api=opengl"),
            QStringLiteral("--gpu-context=x11egl"), QStringLiteral("--opengl-sw=yes"), QStringLiteral("--hwdec=no"),
            QStringLiteral("--ao=null"), QStringLiteral("--sub-auto=no"), QStringLiteral("--load-scripts=no"),
            QStringLiteral("--load-stats-overlay=no"), QStringLiteral("--load-osd-console=no"),
            QStringLiteral("--load-auto-profiles=no"),
            QStringLiteral("--ytdl=no"), QStringLiteral("--osc=no"), QStringLiteral("--osd-level=0"),
            QStringLiteral("--sub-visibility=no"), QStringLiteral("--network-timeout=5"), QStringLiteral("--cache=yes"),
            QStringLiteral("--cache-on-disk=yes"), QStringLiteral("--cache-dir=") + settings.cacheDir,
            QStringLiteral("--demuxer-max-bytes=33554432"), QStringLiteral("--demuxer-max-back-bytes=33554432"),
            QStringLiteral("--hr-seek=yes"), QStringLiteral("--geometry=%1x%2").arg(kWindowSize.width()).arg(kWindowSize.height()),
            QStringLiteral("--msg-time"), QStringLiteral("--msg-level=all=error,cplayer=v")};
}

// Mirrors the command-line side: no hardware decoding, no audio device and the same cache folder.
MpvEngineOptions engineOptions(const Settings &settings)
{
    MpvEngineOptions options;
    options.render = true;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.cacheDir = settings.cacheDir;
    return options;
}

// Takes its copy by value so it can sort freely. Example: {3, 1, 2} gives 2 and {4, 1, 3, 2} gives
// (2 + 3) / 2 = 2.5; an empty list gives -1.
double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// User plus system time of the whole process, so the render thread and the threads libmpv runs
// inside it all count.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Returns -1 when the process's stat file cannot be read or is too short.
double childCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds per thread name of a process (threads of one name added up).
QMap<QString, double> threadCpu(const QString &process = QStringLiteral("self"))
{
    // Reads every thread's stat under /proc/<process>/task; a thread that ends between listing and
    // opening is skipped.
    QMap<QString, double> result;
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(process);
    const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile stat(taskDir + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The name is taken from between the first '(' and the last ')', so a name holding
        // parentheses or spaces stays whole.
        const QString name = QString::fromUtf8(text.mid(text.indexOf('(') + 1, text.lastIndexOf(')') - text.indexOf('(') - 1));
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() >= 13)
            result[name] += (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return result;
}

// CPU seconds of the software OpenGL rasteriser's threads between two samples.
double rasteriserSeconds(const QMap<QString, double> &before, const QMap<QString, double> &after)
{
    double sum = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A thread missing from the earlier sample counts from 0, because QMap::value returns 0.0
        // for an absent key.
        if (it.key().startsWith(QLatin1String("llvmpipe")))
            sum += it.value() - before.value(it.key());
    }
    return sum;
}

// total stays -1 when nothing was measured; cliCpu returns this default when it cannot read mpv's
// stat at the start.
struct CpuUse
{
    double total = -1;
    double rasteriser = 0;
};

// Waits by running a nested loop rather than sleeping, so the window keeps drawing and the player
// keeps working during the wait.
void runEventLoop(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Milliseconds from creating the engine and item to the item's first drawn picture.
std::optional<double> appFirstFrame(QQuickWindow &window, const QUrl &url, const Settings &settings)
{
    // Started before the engine is created, so the time includes its set-up as well as opening the
    // media.
    QElapsedTimer clock;
    clock.start();
    auto engine = std::make_unique<MpvMediaEngine>(engineOptions(settings));
    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(window.size());
    item->setEngine(engine.get());

    QEventLoop loop;
    bool shown = false;
    QObject::connect(item, &MpvVideoItem::firstFrameRendered, &loop, [&] {
        shown = true;
        loop.quit();
    });
    // After 30 s the loop quits anyway; shown is then false and the run reports no frame.
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    auto opening = engine->open(url);
    loop.exec();
    const double elapsed = clock.nsecsElapsed() / 1e6;

    // The item goes before the engine is disposed, and the short loop after that lets teardown
    // finish before the next run starts.
    delete item;
    engine->dispose();
    runEventLoop(100ms); // let the render thread free the context and the core
    return shown ? std::optional(elapsed) : std::nullopt;
}

struct CliFrame
{
    // Example: a matched "[   0.412][cplayer] first video frame" line gives 412 ms here.
    double mpvMs;  // mpv's own clock, from its start-up
    double wallMs; // from launching the process
};

std::optional<CliFrame> cliFirstFrame(const QString &source, const Settings &settings)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    std::optional<CliFrame> frame;
    static const QRegularExpression line(QStringLiteral(R"(^\[\s*([0-9.]+)\]\s*\[cplayer\] first video frame)"));
    QEventLoop loop;
    QObject::connect(&mpv, &QProcess::readyRead, &loop, [&] {
        while (mpv.canReadLine()) {
            const QString text = QString::fromUtf8(mpv.readLine());
            const QRegularExpressionMatch match = line.match(text);
            // Only the first match is kept; later lines are read and dropped.
            if (match.hasMatch() && !frame) {
                frame = CliFrame{match.captured(1).toDouble() * 1000.0, clock.nsecsElapsed() / 1e6};
                loop.quit();
            }
        }
    });
    // If mpv exits before the line appears, the wait ends with frame still empty.
    QObject::connect(&mpv, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    // Started just before launching, so wallMs includes exec and mpv's own start-up, which its
    // clock does not see.
    clock.start();
    // --frames=2 makes mpv quit on its own shortly after its first frame.
    mpv.start(QStringLiteral("mpv"), cliOptions(settings) << QStringLiteral("--frames=2") << source);
    loop.exec();
    // mpv is killed and waited for in every case, so no player outlives the run.
    mpv.kill();
    mpv.waitForFinished(5000);
    return frame;
}

CpuUse appCpu(QQuickWindow &window, const QUrl &url, const Settings &settings)
{
    auto engine = std::make_unique<MpvMediaEngine>(engineOptions(settings));
    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(window.size());
    item->setEngine(engine.get());
    auto opening = engine->open(url);
    QEventLoop loop;
    QObject::connect(item, &MpvVideoItem::firstFrameRendered, &loop, &QEventLoop::quit);
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    loop.exec();
    // The extra second keeps start-up work out of the measured stretch.
    runEventLoop(1s); // past start-up
    // Atomic because with a direct connection the counter is bumped in whichever thread emits
    // frameSwapped, which may be the render thread.
    std::atomic<int> swaps{0};
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&swaps] { ++swaps; }, Qt::DirectConnection);
    const double before = processCpuSeconds();
    const QMap<QString, double> threadsBefore = threadCpu();
    runEventLoop(std::chrono::seconds(settings.cpuSeconds));
    const double used = processCpuSeconds() - before;
    const QMap<QString, double> threadsAfter = threadCpu();
    QObject::disconnect(counting);
    // With BENCH_THREADS set, the CPU time of each thread name over the stretch is printed, along
    // with the count of swapped frames.
    if (qEnvironmentVariableIsSet("BENCH_THREADS")) {
        for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it)
            std::printf("  app thread %-20s %6.2f s\n", qPrintable(it.key()), it.value() - threadsBefore.value(it.key()));
        std::printf("  app frames swapped: %d\n", swaps.load());
    }
    delete item;
    engine->dispose();
    runEventLoop(100ms);
    return {used, rasteriserSeconds(threadsBefore, threadsAfter)};
}

CpuUse cliCpu(const QString &source, const Settings &settings)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    // Playback is counted from the first chunk of output that contains the first-frame message.
    QObject::connect(&mpv, &QProcess::readyRead, &loop, [&] {
        if (mpv.readAll().contains("first video frame"))
            loop.quit();
    });
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    mpv.start(QStringLiteral("mpv"), cliOptions(settings) << source);
    loop.exec();
    runEventLoop(1s);
    // The pid is also used as text to find /proc/<pid>/task.
    const QString pid = QString::number(mpv.processId());
    const double before = childCpuSeconds(mpv.processId());
    const QMap<QString, double> threadsBefore = threadCpu(pid);
    runEventLoop(std::chrono::seconds(settings.cpuSeconds));
    const double used = childCpuSeconds(mpv.processId()) - before;
    const QMap<QString, double> threadsAfter = threadCpu(pid);
    if (qEnvironmentVariableIsSet("BENCH_THREADS")) {
        for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it)
            std::printf("  mpv thread %-20s %6.2f s\n", qPrintable(it.key()), it.value() - threadsBefore.value(it.key()));
    }
    mpv.kill();
    mpv.waitForFinished(5000);
    // An unreadable start sample gives the default CpuUse with total -1.
    if (before < 0)
        return {};
    return {used, rasteriserSeconds(threadsBefore, threadsAfter)};
}

// The ratio prints as 0 when the mpv figure is not positive, as with a -1 from an empty median.
void report(const char *what, double app, double cli, const char *unit)
{
    std::printf("%-34s app %9.1f %-3s  mpv %9.1f %-3s  ratio %5.2f\n", what, app, unit, cli, unit,
                cli > 0 ? app / cli : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Without DISPLAY, exits with 2 before any window or engine is made.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_player needs an X display with GLX; run bench/player/run.sh\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl"); // EGL, as the command-line player uses
    // Unset so no scene graph backend chosen in the environment overrides the OpenGL one set next.
    qunsetenv("QT_QUICK_BACKEND");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);

    Settings settings;
    const QStringList args = app.arguments();
    settings.firstFrame = !args.contains(QLatin1String("--cpu-only"));
    settings.cpu = !args.contains(QLatin1String("--first-frame-only"));
    // i + 1 < size ensures every option has a value after it; values below 1 are raised to 1.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            settings.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--cpu-seconds"))
            settings.cpuSeconds = std::max(1, args[i + 1].toInt());
    }
    if (const auto error = MediaEngineInit::ensureInitialized()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }

    QTemporaryDir media;
    settings.cacheDir = media.filePath(QStringLiteral("cache"));
    QDir().mkpath(settings.cacheDir);
    const QString srt = media.filePath(QStringLiteral("subs.srt"));
    // A one-line subtitle shown from 1 s to 3 s, handed to makeClip with the clip.
    media_fixture::writeFile(srt, "1\n00:00:01,000 --> 00:00:03,000\nline\n\n");
    const QString clip = media.filePath(QStringLiteral("clip.mp4"));
    // The clip outlasts the measured stretch by 10 s, so playback does not end during the 1 s
    // settling plus the sampling.
    const int clipSeconds = settings.cpuSeconds + 10;
    std::printf("clip: %d s, 1280x720, 25 fps, H.264 + 2 AAC tracks; window %dx%d; mpv --vo=gpu (EGL, llvmpipe) "
                "vs the app's libmpv render API item; median of %d runs\n",
                clipSeconds, kWindowSize.width(), kWindowSize.height(), settings.runs);
    if (const QString error = media_fixture::makeClip(clip, clipSeconds, srt, QStringLiteral("1280x720")); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Serves the media folder, so clip.mp4 is reachable over HTTP as well as from disk.
    media_fixture::HttpServer server(media.path());
    if (!server.isRunning()) {
        std::fprintf(stderr, "the loopback HTTP server did not start\n");
        return 1;
    }

    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(kWindowSize);
    window.show();
    // Lets the window be mapped and drawn before the first measurement starts.
    runEventLoop(500ms);

    const struct
    {
        const char *name;
        QUrl url;
    } sources[] = {{"local file", QUrl::fromLocalFile(clip)}, {"loopback HTTP", server.url(QStringLiteral("clip.mp4"))}};
    int failures = 0;
    for (const auto &source : sources) {
        if (!settings.firstFrame)
            break;
        // One warm-up each, so both sides read the clip from the page cache.
        appFirstFrame(window, source.url, settings);
        // mpv gets a plain path for the local source and the URL text for the HTTP one.
        cliFirstFrame(source.url.isLocalFile() ? source.url.toLocalFile() : source.url.toString(), settings);
        QList<double> appTimes, cliTimes, cliWallTimes;
        for (int run = 0; run < settings.runs; ++run) {
            if (const auto ms = appFirstFrame(window, source.url, settings))
                appTimes.append(*ms);
            else
                ++failures;
            if (const auto frame = cliFirstFrame(source.url.isLocalFile() ? source.url.toLocalFile() : source.url.toString(), settings)) {
                cliTimes.append(frame->mpvMs);
                cliWallTimes.append(frame->wallMs);
            } else {
                ++failures;
            }
        }
        const QByteArray label = QByteArray("first frame, ") + source.name;
        report(label.constData(), median(appTimes), median(cliTimes), "ms");
        // The same app figure set against mpv's time from launch, so exec and process start-up
        // count for mpv.
        report(QByteArray(label + " (mpv incl. exec)").constData(), median(appTimes), median(cliWallTimes), "ms");
    }

    if (settings.cpu) {
        // Three alternating rounds per side, so a change in the machine's load hits both alike.
        constexpr int kRounds = 3;
        Settings round = settings;
        // Example: 30 s gives three rounds of 10 s each; 31 s also gives 10 s, so 30 s is
        // reported.
        round.cpuSeconds = std::max(1, settings.cpuSeconds / kRounds);
        // Both start at 0 rather than the default -1, because the rounds are added into them.
        CpuUse appUse{0, 0};
        CpuUse cliUse{0, 0};
        for (int i = 0; i < kRounds; ++i) {
            const CpuUse app = appCpu(window, QUrl::fromLocalFile(clip), round);
            appUse.total += app.total;
            appUse.rasteriser += app.rasteriser;
            // With BENCH_APP_ONLY set, mpv is not run and the default CpuUse is added instead.
            const CpuUse cli = qEnvironmentVariableIsSet("BENCH_APP_ONLY") ? CpuUse{} : cliCpu(clip, round);
            cliUse.total += cli.total;
            cliUse.rasteriser += cli.rasteriser;
        }
        // The reported length is what was measured, the round length times three.
        settings.cpuSeconds = round.cpuSeconds * kRounds;
        const QByteArray label = "CPU over " + QByteArray::number(settings.cpuSeconds) + " s, local file";
        report(label.constData(), appUse.total, cliUse.total, "s");
        // The software rasteriser stands in for a GPU here: its share is GPU work on a real machine.
        report(QByteArray(label + " w/o llvmpipe").constData(), appUse.total - appUse.rasteriser,
               cliUse.total - cliUse.rasteriser, "s");
    }
    if (failures)
        std::printf("%d runs showed no frame within 30 s\n", failures);
    // Exits 1 if any run showed no frame, even when all the figures were printed.
    return failures ? 1 : 0;
}
