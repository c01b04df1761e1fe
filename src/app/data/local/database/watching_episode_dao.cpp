/*
 * Runs each statement on the `WatchingEpisode` table as a job on the shared database worker, and
 * returns a coroutine task that the caller awaits for the result. Every lambda captures its
 * arguments by value, because the job runs later on the worker's connection rather than in the
 * caller's frame. Rows become records through readWatchingEpisode.
 */
#include "data/local/database/watching_episode_dao.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"

namespace {

WatchingEpisode readWatchingEpisode(SqlRow &row)
{
    // Reads columns by name, so the column order of SELECT * does not matter; `pk` is read as
    // optional to match the record's optional key.
    return WatchingEpisode(row.optionalInteger("pk"), row.integer("id"), row.integer("season"),
                           row.integer("episode"), row.integer("time"), row.integer("duration"),
                           row.text("type"));
}

} // namespace

WatchingEpisodeDao::WatchingEpisodeDao(std::shared_ptr<DatabaseWorker> database)
    : m_database(std::move(database))
{
}

QCoro::Task<DbResult<std::optional<WatchingEpisode>>>
WatchingEpisodeDao::getEpisode(qint64 id, qint64 season, qint64 episode)
{
    return m_database->run<std::optional<WatchingEpisode>>(
        [id, season, episode](SqliteConnection &db) {
            // queryOne gives an empty optional when no row matches.
            return db.queryOne<WatchingEpisode>(
                "SELECT * FROM WatchingEpisode WHERE id = ?1 AND season = ?2 AND episode = ?3 "
                "ORDER BY pk DESC LIMIT 1",
                {id, season, episode}, readWatchingEpisode);
        });
}

QCoro::Task<DbResult<void>> WatchingEpisodeDao::insertEpisode(WatchingEpisode r)
{
    return m_database->run<void>([r = std::move(r)](SqliteConnection &db) {
        // The optional key goes through sqlValue; if that key is already in the table, OR REPLACE
        // overwrites the row instead of failing.
        return db.execute("INSERT OR REPLACE INTO `WatchingEpisode` (`pk`,`id`,`season`,"
                          "`episode`,`time`,`duration`,`type`) VALUES (?,?,?,?,?,?,?)",
                          {sqlValue(r.pk), r.id, r.season, r.episode, r.time, r.duration, r.type});
    });
}

QCoro::Task<DbResult<void>> WatchingEpisodeDao::updateEpisode(WatchingEpisode r)
{
    return m_database->run<void>([r = std::move(r)](SqliteConnection &db) {
        // The key is bound twice: once to rewrite `pk` itself and once in WHERE to find the row.
        return db.execute("UPDATE OR REPLACE `WatchingEpisode` SET `pk` = ?,`id` = ?,`season` = ?,"
                          "`episode` = ?,`time` = ?,`duration` = ?,`type` = ? WHERE `pk` = ?",
                          {sqlValue(r.pk), r.id, r.season, r.episode, r.time, r.duration, r.type,
                           sqlValue(r.pk)});
    });
}

QCoro::Task<DbResult<void>> WatchingEpisodeDao::deleteEpisode(WatchingEpisode r)
{
    // Only the key is captured, because the rest of the record plays no part in the delete.
    return m_database->run<void>([pk = r.pk](SqliteConnection &db) {
        return db.execute("DELETE FROM `WatchingEpisode` WHERE `pk` = ?", {sqlValue(pk)});
    });
}

QCoro::Task<DbResult<void>> WatchingEpisodeDao::deleteAll()
{
    // Empties the table but keeps the table and its schema.
    return m_database->run<void>(
        [](SqliteConnection &db) { return db.execute("DELETE FROM WatchingEpisode", {}); });
}
