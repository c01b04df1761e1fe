// Issues watch-progress writes from the main event loop as fast as the database worker takes
// them, while a 1 ms timer on the same loop records how late each of its ticks fires. The loop
// must stay responsive: every statement runs on the worker, the loop only posts and resumes.

#include "data/local/database/watch_dao.h"
#include "data/local/database/zelmora_db.h"

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTitles = 200;

struct Run
{
    bool stop = false;
    int running = 0;
    qint64 writes = 0;
    qint64 failures = 0;
    QEventLoop *loop = nullptr;
};

WatchData progressRow(qint64 title, qint64 step)
{
    return WatchData(std::nullopt, title, QStringLiteral("subtitle"), QStringLiteral("1080p"),
                     QStringLiteral("fhd"), step * 10000, 5400000, -1, -1, 0, 0,
                     QDateTime::currentMSecsSinceEpoch());
}

// One statement per write: insert or replace by key.
QCoro::Task<void> upsertLane(WatchDao *dao, Run *run, int lane)
{
    for (qint64 step = 0; !run->stop; ++step) {
        WatchData row = progressRow(lane * 1000 + step % kTitles, step);
        row.pk = 1 + (lane * kTitles + step) % (kTitles * 4);
        const DbResult<void> done = co_await dao->saveOrUpdate(row);
        done.ok() ? ++run->writes : ++run->failures;
    }
    if (--run->running == 0)
        run->loop->quit();
}

// The player's save: read the stored row of the key, then rewrite it and drop its duplicates
// (or insert when there is none); three statements per write.
QCoro::Task<void> progressLane(WatchDao *dao, Run *run, int lane)
{
    for (qint64 step = 0; !run->stop; ++step) {
        const qint64 title = 100000 + lane * kTitles + step % kTitles;
        WatchData row = progressRow(title, step);
        const auto stored = co_await dao->getData(title, -1, -1);
        bool ok = stored.ok();
        if (ok && stored.value()) {
            row.pk = stored.value()->pk;
            ok = (co_await dao->update(row)).ok()
                 && (co_await dao->deleteDuplicatesExcept(title, -1, -1, *row.pk)).ok();
        } else if (ok) {
            ok = (co_await dao->saveOrUpdate(row)).ok();
        }
        ok ? ++run->writes : ++run->failures;
    }
    if (--run->running == 0)
        run->loop->quit();
}

struct Latency
{
    std::vector<qint64> lateNs;

    qint64 percentile(double p) const
    {
        if (lateNs.empty())
            return 0;
        std::vector<qint64> sorted = lateNs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
};

// Runs the loop for `seconds` with a 1 ms probe; `start` launches the load (may be empty).
Latency measure(double seconds, Run *run, const std::function<void()> &start)
{
    Latency latency;
    QEventLoop loop;
    run->loop = &loop;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 previous = -1;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (previous >= 0)
            latency.lateNs.push_back(std::max<qint64>(0, now - previous - 1000000));
        previous = now;
    });
    clock.start();
    probe.start();
    QTimer::singleShot(int(seconds * 1000), &loop, [&] {
        run->stop = true;
        if (run->running == 0)
            loop.quit();
    });
    if (start)
        start();
    loop.exec();
    probe.stop();
    return latency;
}

void report(const char *name, const Run &run, const Latency &latency, double seconds)
{
    std::printf("%-28s %9.0f writes/s  (%lld writes, %lld failed)   loop lateness: p50 %6.3f ms  "
                "p99 %6.3f ms  p99.9 %6.3f ms  max %6.3f ms  (%zu ticks)\n",
                name, double(run.writes) / seconds, static_cast<long long>(run.writes),
                static_cast<long long>(run.failures), latency.percentile(0.5) / 1e6,
                latency.percentile(0.99) / 1e6, latency.percentile(0.999) / 1e6,
                latency.percentile(1.0) / 1e6, latency.lateNs.size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(0.5, QByteArray(argv[1]).toDouble()) : 5.0;
    const int lanes = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 16;

    QTemporaryDir dir;
    auto built = QCoro::waitFor(
        ZelmoraDB::databaseBuilder(dir.filePath(QStringLiteral("zelmora.db"))).build());
    if (!built.ok()) {
        std::fprintf(stderr, "cannot open the database: %s\n",
                     qPrintable(built.error().message));
        return 1;
    }
    auto dao = built.value()->watchDao();
    std::printf("progress_db: %.1f s per phase, %d writes in flight, file in %s\n", seconds, lanes,
                qPrintable(dir.path()));

    {
        Run idle;
        const Latency latency = measure(1.0, &idle, {});
        report("idle loop (reference)", idle, latency, 1.0);
    }
    {
        Run run;
        const Latency latency = measure(seconds, &run, [&] {
            run.running = lanes;
            for (int lane = 0; lane < lanes; ++lane)
                upsertLane(dao.get(), &run, lane);
        });
        report("upsert (1 statement)", run, latency, seconds);
    }
    {
        Run run;
        const Latency latency = measure(seconds, &run, [&] {
            run.running = lanes;
            for (int lane = 0; lane < lanes; ++lane)
                progressLane(dao.get(), &run, lane);
        });
        report("progress save (3 statements)", run, latency, seconds);
    }
    return 0;
}
