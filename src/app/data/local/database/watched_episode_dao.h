/*
 * Declares the data-access object for marked episodes. It shares the database worker it is built
 * with and hands back every result as a coroutine task.
 */
#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/watched_episode.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <memory>

class DatabaseWorker;

// Statements on the `WatchedEpisode` table.
class WatchedEpisodeDao
{
public:
    explicit WatchedEpisodeDao(std::shared_ptr<DatabaseWorker> database);

    QCoro::Task<DbResult<QList<WatchedEpisode>>> getWatchedEpisodes(qint64 id);
    QCoro::Task<DbResult<void>> insertWatchedEpisode(WatchedEpisode record);
    QCoro::Task<DbResult<void>> deleteAll();

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
