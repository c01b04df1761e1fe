// Issues watch-progress writes from the main event loop as fast as the database worker takes
// them, while a 1 ms timer on the same loop records how late each of its ticks fires. The loop
// must stay responsive: every statement runs on the worker, the loop only posts and resumes.
// The progress table holds `--rows` rows (default 10,000) before the writes start; the player's
// three-statement save updates rows among them, so the table keeps its size. `--without-index`
// drops the index on title, season and episode first, to compare with a file that lacks it.

#include "data/local/database/sqlite_connection.h"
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
// Episodes per title and per season among the prefilled rows.
constexpr int kEpisodes = 10;
constexpr int kSeasons = 5;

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

struct Key
{
    qint64 id;
    qint64 season;
    qint64 episode;
};

// The key of prefilled row `index`: titles of kSeasons seasons of kEpisodes episodes.
Key prefilledKey(qint64 index)
{
    return {100000 + index / (kSeasons * kEpisodes), (index / kEpisodes) % kSeasons,
            index % kEpisodes};
}

// The player's save: read the stored row of the key, then rewrite it and drop its duplicates
// (or insert when there is none); three statements per write.
QCoro::Task<void> progressLane(WatchDao *dao, Run *run, int lane, int lanes, qint64 rows)
{
    const qint64 share = std::max<qint64>(1, rows / lanes);
    for (qint64 step = 0; !run->stop; ++step) {
        const Key key = prefilledKey((lane * share + step % share) % std::max<qint64>(1, rows));
        WatchData row = progressRow(key.id, step);
        row.season = key.season;
        row.episode = key.episode;
        const auto stored = co_await dao->getData(key.id, key.season, key.episode);
        bool ok = stored.ok();
        if (ok && stored.value()) {
            row.pk = stored.value()->pk;
            const DbResult<void> updated = co_await dao->update(row);
            ok = updated.ok();
            if (ok) {
                const DbResult<void> deduplicated =
                    co_await dao->deleteDuplicatesExcept(key.id, key.season, key.episode, *row.pk);
                ok = deduplicated.ok();
            }
        } else if (ok) {
            const DbResult<void> inserted = co_await dao->saveOrUpdate(row);
            ok = inserted.ok();
        }
        ok ? ++run->writes : ++run->failures;
    }
    if (--run->running == 0)
        run->loop->quit();
}

// Fills the table through a second connection, in one transaction, and drops the index when
// asked. The application's connection sees the result at its next statement.
bool prepareTable(const QString &path, qint64 rows, bool withoutIndex)
{
    auto opened = SqliteConnection::open(path);
    if (!opened.ok())
        return false;
    SqliteConnection &db = *opened.value();
    if (!db.exec("BEGIN IMMEDIATE").ok())
        return false;
    for (qint64 i = 0; i < rows; ++i) {
        const Key key = prefilledKey(i);
        const DbResult<void> done = db.execute(
            "INSERT INTO WatchData (id, type, quality, qualityCode, time, duration, season, "
            "episode, audioTrack, subtitleTrack, updatedAt, isSavedRemotely) VALUES (?1, "
            "'subtitle', '1080p', 'fhd', ?2, 5400000, ?3, ?4, 0, 0, ?5, 1)",
            {key.id, i * 1000, key.season, key.episode, i});
        if (!done.ok())
            return false;
    }
    if (withoutIndex && !db.exec("DROP INDEX IF EXISTS index_WatchData_id_season_episode").ok())
        return false;
    return db.exec("COMMIT").ok();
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
    QStringList args = app.arguments().mid(1);
    const bool withoutIndex = args.removeAll(QStringLiteral("--without-index")) > 0;
    qint64 rows = 10000;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rows")); at >= 0 && at + 1 < args.size()) {
        rows = std::max<qint64>(0, args.at(at + 1).toLongLong());
        args.remove(at, 2);
    }
    const double seconds = !args.isEmpty() ? std::max(0.5, args.at(0).toDouble()) : 5.0;
    const int lanes = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 16;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zelmora.db"));
    auto built = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
    if (!built.ok()) {
        std::fprintf(stderr, "cannot open the database: %s\n",
                     qPrintable(built.error().message));
        return 1;
    }
    if (!prepareTable(path, rows, withoutIndex)) {
        std::fprintf(stderr, "cannot fill the table\n");
        return 1;
    }
    auto dao = built.value()->watchDao();
    std::printf("progress_db: %.1f s per phase, %d writes in flight, %lld rows, %s, file in %s\n",
                seconds, lanes, static_cast<long long>(rows),
                withoutIndex ? "without the index" : "with the index", qPrintable(dir.path()));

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
                progressLane(dao.get(), &run, lane, lanes, rows);
        });
        report("progress save (3 statements)", run, latency, seconds);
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
    return 0;
}
