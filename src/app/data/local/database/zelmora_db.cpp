#include "data/local/database/zelmora_db.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/download_file_dao.h"
#include "data/local/database/sqlite_connection.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "utils/app_paths.h"

#include <QDir>

namespace {

constexpr const char *kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS `WatchData` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` INTEGER "
    "NOT NULL, `type` TEXT NOT NULL, `quality` TEXT NOT NULL, `qualityCode` TEXT NOT NULL, `time` "
    "INTEGER NOT NULL, `duration` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER "
    "NOT NULL, `audioTrack` INTEGER NOT NULL, `subtitleTrack` INTEGER NOT NULL, `updatedAt` "
    "INTEGER NOT NULL, `isSavedRemotely` INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS `WatchedEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `type` TEXT NOT "
    "NULL, `time` INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS `WatchedMovie` (`id` INTEGER NOT NULL, `time` INTEGER NOT NULL, "
    "PRIMARY KEY (`id`))",
    "CREATE TABLE IF NOT EXISTS `WatchingEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` "
    "INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `time` INTEGER NOT "
    "NULL, `duration` INTEGER NOT NULL, `type` TEXT NOT NULL)",
};

// The player's progress save looks rows up by title, season and episode; without this index
// every save scans the whole table.
constexpr const char *kCreateWatchDataIndex =
    "CREATE INDEX IF NOT EXISTS `index_WatchData_id_season_episode` ON `WatchData` (`id`, "
    "`season`, `episode`)";

// The files the download engine made, each with its identity as the engine left it (version 3).
constexpr const char *kCreateDownloadFile =
    "CREATE TABLE IF NOT EXISTS `DownloadFile` (`taskId` TEXT NOT NULL, `path` TEXT NOT NULL, "
    "`device` INTEGER NOT NULL, `inode` INTEGER NOT NULL, `birthTime` INTEGER NOT NULL, `size` "
    "INTEGER NOT NULL, `modifiedAt` INTEGER NOT NULL, `complete` INTEGER NOT NULL, `adopted` "
    "INTEGER NOT NULL, PRIMARY KEY (`taskId`))";
// One row until the download engine has looked at the downloads of the queue: `pending` says why
// some may have no record (DownloadFileMark).
constexpr const char *kCreateDownloadFileAdoption =
    "CREATE TABLE IF NOT EXISTS `DownloadFileAdoption` (`pending` INTEGER NOT NULL)";

DbResult<void> buildSchema(SqliteConnection &connection, qint64 from)
{
    if (from == 0) {
        for (const char *statement : kCreateTables) {
            const DbResult<void> step = connection.exec(statement);
            if (!step.ok())
                return step;
        }
    }
    // Version 1 -> 2: the tables stay as they are; only the index is added.
    DbResult<void> step = connection.exec(kCreateWatchDataIndex);
    if (!step.ok())
        return step;
    // Version 2 -> 3: the download engine's file records. A file of an earlier version may come
    // with finished downloads of that version, which the engine then takes in without a word; a new
    // file, where downloads are already listed, means their records were lost with the old one.
    step = connection.exec(kCreateDownloadFile);
    if (!step.ok())
        return step;
    step = connection.exec(kCreateDownloadFileAdoption);
    if (!step.ok())
        return step;
    const DownloadFileMark mark = from == 0 ? DownloadFileMark::newDatabase : DownloadFileMark::upgraded;
    return connection.execute("INSERT INTO `DownloadFileAdoption` (`pending`) VALUES (?1)", {qint64(mark)});
}

// Creates a new file's schema or brings an older one up to date. One transaction, so a file is
// either left exactly as it was or complete with its new version set.
DbResult<void> upgradeSchema(SqliteConnection &connection)
{
    DbResult<void> step = connection.exec("BEGIN IMMEDIATE");
    if (!step.ok())
        return step;
    const auto rollback = [&connection](DbResult<void> failed) {
        connection.exec("ROLLBACK");
        return failed;
    };
    // Read again under the write lock: another process may have upgraded the file meanwhile.
    const DbResult<qint64> current = connection.queryInteger("PRAGMA user_version");
    if (!current.ok())
        return rollback(current.error());
    if (current.value() < ZelmoraDB::version) {
        step = buildSchema(connection, current.value());
        if (!step.ok())
            return rollback(step);
        const QByteArray setVersion =
            "PRAGMA user_version = " + QByteArray::number(ZelmoraDB::version);
        step = connection.exec(setVersion.constData());
        if (!step.ok())
            return rollback(step);
    }
    step = connection.exec("COMMIT");
    if (!step.ok())
        return rollback(step);
    return step;
}

} // namespace

ZelmoraDB::ZelmoraDB(std::shared_ptr<DatabaseWorker> database) : m_database(std::move(database)) {}

ZelmoraDBBuilder ZelmoraDB::databaseBuilder(const QString &name)
{
    return ZelmoraDBBuilder(name);
}

QString ZelmoraDB::defaultPath()
{
    return AppPaths::supportDir() + QStringLiteral("/zelmora.db");
}

DbResult<void> ZelmoraDB::configure(SqliteConnection &connection)
{
    DbResult<void> step = connection.exec("PRAGMA foreign_keys = ON");
    if (!step.ok())
        return step;
    // WAL: a write cut short by a crash never damages committed rows, and readers do not block
    // the writer. NORMAL syncs at checkpoints only; a crash of the process loses nothing.
    step = connection.exec("PRAGMA journal_mode = WAL");
    if (!step.ok())
        return step;
    step = connection.exec("PRAGMA synchronous = NORMAL");
    if (!step.ok())
        return step;

    const DbResult<qint64> current = connection.queryInteger("PRAGMA user_version");
    if (!current.ok())
        return current.error();
    // A file of this version (or a newer one) opens as it is.
    if (current.value() < version)
        return upgradeSchema(connection);
    return DbResult<void>::success();
}

std::shared_ptr<WatchDao> ZelmoraDB::watchDao()
{
    if (!m_watchDao)
        m_watchDao = std::make_shared<WatchDao>(m_database);
    return m_watchDao;
}

std::shared_ptr<WatchedEpisodeDao> ZelmoraDB::watchedEpisodeDao()
{
    if (!m_watchedEpisodeDao)
        m_watchedEpisodeDao = std::make_shared<WatchedEpisodeDao>(m_database);
    return m_watchedEpisodeDao;
}

std::shared_ptr<WatchedMovieDao> ZelmoraDB::watchedMovieDao()
{
    if (!m_watchedMovieDao)
        m_watchedMovieDao = std::make_shared<WatchedMovieDao>(m_database);
    return m_watchedMovieDao;
}

std::shared_ptr<WatchingEpisodeDao> ZelmoraDB::watchingEpisodeDao()
{
    if (!m_watchingEpisodeDao)
        m_watchingEpisodeDao = std::make_shared<WatchingEpisodeDao>(m_database);
    return m_watchingEpisodeDao;
}

std::shared_ptr<DownloadFileDao> ZelmoraDB::downloadFileDao()
{
    if (!m_downloadFileDao)
        m_downloadFileDao = std::make_shared<DownloadFileDao>(m_database);
    return m_downloadFileDao;
}

ZelmoraDBBuilder::ZelmoraDBBuilder(QString name) : m_name(std::move(name)) {}

namespace {

QCoro::Task<DbResult<std::shared_ptr<ZelmoraDB>>> openDatabase(
    std::shared_ptr<DatabaseWorker> worker,
    std::function<std::shared_ptr<ZelmoraDB>(std::shared_ptr<DatabaseWorker>)> make)
{
    // The first job opens the file; an empty job is enough to learn whether that worked.
    const DbResult<void> opened =
        co_await worker->run<void>([](SqliteConnection &) { return DbResult<void>::success(); });
    if (!opened.ok())
        co_return opened.error();
    co_return make(std::move(worker));
}

} // namespace

QCoro::Task<DbResult<std::shared_ptr<ZelmoraDB>>> ZelmoraDBBuilder::build() const
{
    const QString path = QDir::isAbsolutePath(m_name)
                             ? m_name
                             : AppPaths::supportDir() + QLatin1Char('/') + m_name;
    auto worker = std::make_shared<DatabaseWorker>(QDir::cleanPath(path), &ZelmoraDB::configure);
    return openDatabase(std::move(worker), [](std::shared_ptr<DatabaseWorker> database) {
        return std::shared_ptr<ZelmoraDB>(new ZelmoraDB(std::move(database)));
    });
}
