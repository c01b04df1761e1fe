/*
 * Runs the statements on the watch-progress table as jobs on the database worker, each returning a
 * task that yields a DbResult. Every lambda captures its arguments by value, since it runs later
 * on the worker's connection. Reads go through readWatchData, and queryOne gives an empty optional
 * when no row matches.
 */
#include "data/local/database/watch_dao.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"

namespace {

WatchData readWatchData(SqlRow &row)
{
    // The key may be NULL and then reads as empty. Every other column must hold its own type, or
    // the row fails.
    WatchData record(row.optionalInteger("pk"), row.integer("id"), row.text("type"),
                     row.text("quality"), row.text("qualityCode"), row.integer("time"),
                     row.integer("duration"), row.integer("season"), row.integer("episode"),
                     row.integer("audioTrack"), row.integer("subtitleTrack"),
                     row.integer("updatedAt"));
    // Stored as 0 or 1; any nonzero value reads as true.
    record.isSavedRemotely = row.boolean("isSavedRemotely");
    return record;
}

} // namespace

WatchDao::WatchDao(std::shared_ptr<DatabaseWorker> database) : m_database(std::move(database)) {}

QCoro::Task<DbResult<std::optional<WatchData>>> WatchDao::getLatestById(qint64 id)
{
    return m_database->run<std::optional<WatchData>>([id](SqliteConnection &db) {
        // Rows at position 0 are skipped. Among the rest the newest updatedAt wins, and pk DESC
        // breaks a tie, so of two rows with the same time the one with the larger key is returned.
        return db.queryOne<WatchData>(
            "SELECT * FROM WatchData WHERE id=?1 AND time > 0 ORDER BY updatedAt DESC, pk DESC "
            "LIMIT 1",
            {id}, readWatchData);
    });
}

QCoro::Task<DbResult<std::optional<WatchData>>> WatchDao::getData(qint64 id, qint64 season,
                                                                   qint64 episode)
{
    return m_database->run<std::optional<WatchData>>([id, season, episode](SqliteConnection &db) {
        // There is no position filter here, so a row at time 0 can come back. A film's row is
        // found with season -1.
        return db.queryOne<WatchData>(
            "SELECT * FROM WatchData WHERE id=?1 AND season=?2 AND episode=?3 ORDER BY updatedAt "
            "DESC, pk DESC LIMIT 1",
            {id, season, episode}, readWatchData);
    });
}

QCoro::Task<DbResult<QList<WatchData>>> WatchDao::getUnsavedRemotelyData()
{
    return m_database->run<QList<WatchData>>([](SqliteConnection &db) {
        return db.queryAll<WatchData>("SELECT * FROM WatchData WHERE isSavedRemotely = 0", {},
                                      readWatchData);
    });
}

QCoro::Task<DbResult<void>> WatchDao::deleteDuplicatesExcept(qint64 id, qint64 season,
                                                             qint64 episode, qint64 pk)
{
    return m_database->run<void>([id, season, episode, pk](SqliteConnection &db) {
        // Keeps only the row with the given key among that episode's rows. For example, with keys
        // 3, 5 and 7 and pk 5, rows 3 and 7 are deleted.
        return db.execute(
            "DELETE FROM WatchData WHERE id=?1 AND season=?2 AND episode=?3 AND pk!=?4",
            {id, season, episode, pk});
    });
}

QCoro::Task<DbResult<void>> WatchDao::deleteWithId(qint64 id)
{
    return m_database->run<void>([id](SqliteConnection &db) {
        return db.execute("DELETE FROM WatchData WHERE id=?1", {id});
    });
}

QCoro::Task<DbResult<void>> WatchDao::deleteAll()
{
    return m_database->run<void>(
        [](SqliteConnection &db) { return db.execute("DELETE FROM WatchData", {}); });
}

QCoro::Task<DbResult<void>> WatchDao::saveOrUpdate(WatchData r)
{
    return m_database->run<void>([r = std::move(r)](SqliteConnection &db) {
        // An empty key binds NULL. The flag goes in as 0 or 1, because SqlValue has no bool.
        return db.execute(
            "INSERT OR REPLACE INTO `WatchData` (`pk`,`id`,`type`,`quality`,`qualityCode`,`time`,"
            "`duration`,`season`,`episode`,`audioTrack`,`subtitleTrack`,`updatedAt`,"
            "`isSavedRemotely`) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {sqlValue(r.pk), r.id, r.type, r.quality, r.qualityCode, r.time, r.duration, r.season,
             r.episode, r.audioTrack, r.subtitleTrack, r.updatedAt, qint64(r.isSavedRemotely)});
    });
}

QCoro::Task<DbResult<void>> WatchDao::update(WatchData r)
{
    return m_database->run<void>([r = std::move(r)](SqliteConnection &db) {
        // The key is bound twice, once to set it and once to find the row. With an empty key the
        // WHERE compares against NULL, matches nothing and changes no row.
        return db.execute(
            "UPDATE OR REPLACE `WatchData` SET `pk` = ?,`id` = ?,`type` = ?,`quality` = ?,"
            "`qualityCode` = ?,`time` = ?,`duration` = ?,`season` = ?,`episode` = ?,"
            "`audioTrack` = ?,`subtitleTrack` = ?,`updatedAt` = ?,`isSavedRemotely` = ? "
            "WHERE `pk` = ?",
            {sqlValue(r.pk), r.id, r.type, r.quality, r.qualityCode, r.time, r.duration, r.season,
             r.episode, r.audioTrack, r.subtitleTrack, r.updatedAt, qint64(r.isSavedRemotely),
             sqlValue(r.pk)});
    });
}
