// The download queue under load, as the application runs it: the engine, the download manager bloc
// that follows it and the completion notifier. `running` transfers are kept running by the loopback
// media server (slow drip) while tasks are queued behind them, and a 1 ms timer on the UI loop
// records how late each of its ticks fires.
//   bench_download_queue [queued, default 1000] [running, default 20] [enqueued, default 1000]
//                        [seconds of steady running, default 5]
// Phases: "idle" is the loop with nothing to do for as long as "steady" (the machine's own noise),
// "fill" enqueues the `queued` tasks, "steady" runs the transfers with them waiting,
// "enqueue" adds `enqueued` more. Each task is enqueued in its own pass of the loop, as a click
// would. The last line sums it up for run.sh.
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "support/media_server.h"
#include "repository/download/download_completion_notifier.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Lateness
{
    std::vector<qint64> lateNs;

    double ms(double p) const
    {
        if (lateNs.empty())
            return 0;
        std::vector<qint64> sorted = lateNs;
        std::sort(sorted.begin(), sorted.end());
        return double(sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))]) / 1e6;
    }
};

// Runs the loop with a 1 ms probe until `work` calls done(); returns the probe's record and the time.
struct Phase
{
    Lateness lateness;
    double seconds = 0;
};

Phase measure(const std::function<void(std::function<void()> done)> &work)
{
    Phase phase;
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 previous = -1;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (previous >= 0)
            phase.lateness.lateNs.push_back(std::max<qint64>(0, now - previous - 1000000));
        previous = now;
    });
    clock.start();
    probe.start();
    bool finished = false;
    QTimer::singleShot(0, &loop, [&] {
        work([&] {
            phase.seconds = double(clock.nsecsElapsed()) / 1e9;
            finished = true;
            loop.quit();
        });
    });
    if (!finished)
        loop.exec();
    probe.stop();
    return phase;
}

void report(const char *name, const Phase &phase)
{
    std::printf("%-8s %9.3f s   loop lateness: p50 %7.3f ms  p99 %7.3f ms  p99.9 %7.3f ms  max %8.3f ms  (%zu ticks)\n",
                name, phase.seconds, phase.lateness.ms(0.5), phase.lateness.ms(0.99), phase.lateness.ms(0.999),
                phase.lateness.ms(1.0), phase.lateness.lateNs.size());
    std::fflush(stdout);
}

// A task that ends with the handler.
QCoro::Task<void> finish(BlocTask<> handler)
{
    co_await handler;
}

// Enqueues `count` tasks through the bloc, one per pass of the loop, then calls done().
void enqueueEach(DownloadManagerBloc *bloc, const MediaServer *server, const QString &prefix, int count,
                 std::function<void()> done)
{
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [=](int i) {
        if (i == count) {
            done();
            return;
        }
        const QString url = server->url(QStringLiteral("/%1/%2.mkv").arg(prefix).arg(i)).toString();
        bloc->add(DownloadEnqueued{url, QStringLiteral("Title %1").arg(i), 1000 + i,
                                                                 QStringLiteral("https://img/p.jpg"),
                                                                 QStringLiteral("1080p"), QStringLiteral("2 GB")});
        QTimer::singleShot(0, bloc, [next, i] { (*next)(i + 1); });
    };
    (*next)(0);
}

} // namespace

int main(int argc, char *argv[])
{
    // Every standard location in a private folder: the queue file and downloads land there.
    QTemporaryDir home;
    for (const char *sub : {"config", "data", "cache", "Documents"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());

    QCoreApplication app(argc, argv);
    const int queued = argc > 1 ? std::max(0, QByteArray(argv[1]).toInt()) : 1000;
    const int running = argc > 2 ? std::clamp(QByteArray(argv[2]).toInt(), 1, 20) : 20;
    const int enqueued = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 1000;
    const double seconds = argc > 4 ? std::max(0.5, QByteArray(argv[4]).toDouble()) : 5.0;

    MediaServer server;
    if (!server.start()) {
        std::fprintf(stderr, "media server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // One large sparse file, served slowly on every path: the transfers stay running.
    QFile source(home.filePath(QStringLiteral("source.bin")));
    if (!source.open(QIODevice::WriteOnly) || !source.resize(qint64(1) << 30))
        return 1;
    source.close();
    for (int i = 0; i < running; ++i)
        server.route(QStringLiteral("/run/%1.mkv").arg(i), source.fileName(), QJsonObject{{QStringLiteral("rate"), 100000}});

    auto store = std::make_shared<PreferencesStore>(home.filePath(QStringLiteral("prefs.json")));
    store->load();
    auto prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
    QCoro::waitFor(prefs->setMaxConcurrentDownloads(running));
    DownloadRepository repo(prefs);
    DownloadCompletionNotifier notifier(QStringLiteral("none"));
    DownloadManagerBloc bloc(&repo, &notifier);
    QCoro::waitFor(finish(bloc.on(DownloadManagerStarted{})));

    std::printf("download_queue: %d running, %d queued, %d enqueued, %.1f s steady, files in %s\n", running, queued,
                enqueued, seconds, qPrintable(home.path()));
    // What the machine itself adds: the loop with nothing to do.
    const Phase idle = measure([&](std::function<void()> done) {
        QTimer::singleShot(int(seconds * 1000), &bloc, std::move(done));
    });
    report("idle", idle);
    // Start the transfers and wait until each has received something.
    for (int i = 0; i < running; ++i) {
        const QString url = server.url(QStringLiteral("/run/%1.mkv").arg(i)).toString();
        QCoro::waitFor(finish(bloc.on(DownloadEnqueued{url, QStringLiteral("Running %1").arg(i), 0, {}, {}, {}})));
    }
    const auto allReceiving = [&] {
        int n = 0;
        for (const auto &t : repo.tasks())
            n += t.status == DownloadTaskStatus::active && t.receivedBytes > 0 ? 1 : 0;
        return n == running;
    };
    {
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (allReceiving())
                wait.quit();
        });
        poll.start(50);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        wait.exec();
        if (!allReceiving()) {
            std::fprintf(stderr, "the transfers did not start\n");
            return 1;
        }
    }

    const Phase fill = measure([&](std::function<void()> done) {
        enqueueEach(&bloc, &server, QStringLiteral("queued"), queued, std::move(done));
    });
    report("fill", fill);
    const Phase steady = measure([&](std::function<void()> done) {
        QTimer::singleShot(int(seconds * 1000), &bloc, std::move(done));
    });
    report("steady", steady);
    const Phase enqueue = measure([&](std::function<void()> done) {
        enqueueEach(&bloc, &server, QStringLiteral("more"), enqueued, std::move(done));
    });
    report("enqueue", enqueue);

    // Not part of the phase: how long after it the queue file holds every task.
    QElapsedTimer sinceEnqueue;
    sinceEnqueue.start();
    const qsizetype expected = qsizetype(running) + queued + enqueued;
    while (DownloadQueueFile::read(repo.queueFilePath()).tasks.size() != expected && sinceEnqueue.elapsed() < 60000) {
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
    const double storedAfter = double(sinceEnqueue.nsecsElapsed()) / 1e9;
    std::printf("stored   %9.3f s after the last enqueue\n", storedAfter);

    int active = 0, waiting = 0;
    for (const auto &t : repo.tasks()) {
        active += t.status == DownloadTaskStatus::active ? 1 : 0;
        waiting += t.status == DownloadTaskStatus::queued ? 1 : 0;
    }
    std::printf("end: %d active, %d queued\n", active, waiting);
    std::printf("RESULT queued=%d idle_max_ms=%.3f idle_p99_ms=%.3f fill_s=%.3f fill_max_ms=%.3f steady_max_ms=%.3f steady_p99_ms=%.3f "
                "enqueue_s=%.3f enqueue_max_ms=%.3f enqueue_p99_ms=%.3f stored_after_s=%.3f active=%d\n",
                queued, idle.lateness.ms(1.0), idle.lateness.ms(0.99), fill.seconds, fill.lateness.ms(1.0), steady.lateness.ms(1.0), steady.lateness.ms(0.99),
                enqueue.seconds, enqueue.lateness.ms(1.0), enqueue.lateness.ms(0.99), storedAfter, active);
    std::fflush(stdout);
    return active == running && waiting == queued + enqueued ? 0 : 2;
}
