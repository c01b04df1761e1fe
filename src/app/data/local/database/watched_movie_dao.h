#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/watched_movie.h"

#include <QCoro/QCoroTask>

#include <memory>

class DatabaseWorker;

// Statements on the `WatchedMovie` table.
class WatchedMovieDao
{
public:
    explicit WatchedMovieDao(std::shared_ptr<DatabaseWorker> database);

    // Marking a title again replaces its row.
    QCoro::Task<DbResult<void>> insertWatchedMovie(WatchedMovie record);
    QCoro::Task<DbResult<void>> deleteAll();

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
