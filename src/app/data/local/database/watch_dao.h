#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/watch_data.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class DatabaseWorker;

// Statements on the `WatchData` table.
class WatchDao
{
public:
    explicit WatchDao(std::shared_ptr<DatabaseWorker> database);

    // The title's newest row whose position is above 0 (ties: the larger key).
    QCoro::Task<DbResult<std::optional<WatchData>>> getLatestById(qint64 id);
    QCoro::Task<DbResult<std::optional<WatchData>>> getData(qint64 id, qint64 season, qint64 episode);
    QCoro::Task<DbResult<QList<WatchData>>> getUnsavedRemotelyData();
    QCoro::Task<DbResult<void>> deleteDuplicatesExcept(qint64 id, qint64 season, qint64 episode,
                                                        qint64 pk);
    QCoro::Task<DbResult<void>> deleteWithId(qint64 id);
    QCoro::Task<DbResult<void>> deleteAll();
    // Inserts every column; a record with a key replaces that row, one without gets a new key.
    QCoro::Task<DbResult<void>> saveOrUpdate(WatchData record);
    // Rewrites every column of the row whose key is the record's.
    QCoro::Task<DbResult<void>> update(WatchData record);

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
