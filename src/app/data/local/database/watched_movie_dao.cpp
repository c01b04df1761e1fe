/*
 * Writes and clears the rows of titles marked as played, through jobs on the database worker.
 */
#include "data/local/database/watched_movie_dao.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"

WatchedMovieDao::WatchedMovieDao(std::shared_ptr<DatabaseWorker> database)
    : m_database(std::move(database))
{
}

QCoro::Task<DbResult<void>> WatchedMovieDao::insertWatchedMovie(WatchedMovie r)
{
    // The small record is copied into the job, which runs later on the worker's thread.
    return m_database->run<void>([r](SqliteConnection &db) {
        return db.execute("INSERT OR REPLACE INTO `WatchedMovie` (`id`,`time`) VALUES (?,?)",
                          {r.id, r.time});
    });
}

QCoro::Task<DbResult<void>> WatchedMovieDao::deleteAll()
{
    return m_database->run<void>(
        [](SqliteConnection &db) { return db.execute("DELETE FROM WatchedMovie", {}); });
}
