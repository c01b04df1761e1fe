/*
 * Runs the marked-episode statements as jobs on the database worker. readWatchedEpisode turns each
 * row into a record, and a missing or mistyped column fails the whole list.
 */
#include "data/local/database/watched_episode_dao.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"

namespace {

WatchedEpisode readWatchedEpisode(SqlRow &row)
{
    return WatchedEpisode(row.optionalInteger("pk"), row.integer("id"), row.integer("season"),
                          row.integer("episode"), row.text("type"), row.integer("time"));
}

} // namespace

WatchedEpisodeDao::WatchedEpisodeDao(std::shared_ptr<DatabaseWorker> database)
    : m_database(std::move(database))
{
}

QCoro::Task<DbResult<QList<WatchedEpisode>>> WatchedEpisodeDao::getWatchedEpisodes(qint64 id)
{
    return m_database->run<QList<WatchedEpisode>>([id](SqliteConnection &db) {
        // Returns every marked episode of the title, in no requested order; an unknown id gives an
        // empty list.
        return db.queryAll<WatchedEpisode>("SELECT * FROM WatchedEpisode WHERE id=?1", {id},
                                           readWatchedEpisode);
    });
}

QCoro::Task<DbResult<void>> WatchedEpisodeDao::insertWatchedEpisode(WatchedEpisode r)
{
    return m_database->run<void>([r = std::move(r)](SqliteConnection &db) {
        // An empty key binds NULL. OR REPLACE removes any row that conflicts on a unique key
        // before the new row goes in.
        return db.execute("INSERT OR REPLACE INTO `WatchedEpisode` (`pk`,`id`,`season`,`episode`,"
                          "`type`,`time`) VALUES (?,?,?,?,?,?)",
                          {sqlValue(r.pk), r.id, r.season, r.episode, r.type, r.time});
    });
}

QCoro::Task<DbResult<void>> WatchedEpisodeDao::deleteAll()
{
    return m_database->run<void>(
        [](SqliteConnection &db) { return db.execute("DELETE FROM WatchedEpisode", {}); });
}
