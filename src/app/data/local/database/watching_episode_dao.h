#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/watching_episode.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class DatabaseWorker;

// Statements on the `WatchingEpisode` table.
class WatchingEpisodeDao
{
public:
    explicit WatchingEpisodeDao(std::shared_ptr<DatabaseWorker> database);

    // The row of that title, season and episode with the largest key.
    QCoro::Task<DbResult<std::optional<WatchingEpisode>>> getEpisode(qint64 id, qint64 season,
                                                                     qint64 episode);
    QCoro::Task<DbResult<void>> insertEpisode(WatchingEpisode record);
    QCoro::Task<DbResult<void>> updateEpisode(WatchingEpisode record);
    // Deletes the row whose key is the record's; a record without a key deletes nothing.
    QCoro::Task<DbResult<void>> deleteEpisode(WatchingEpisode record);
    QCoro::Task<DbResult<void>> deleteAll();

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
