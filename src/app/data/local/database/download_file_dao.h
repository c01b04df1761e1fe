#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/download_file.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>

#include <functional>

#include <memory>

class DatabaseWorker;

// Statements on the `DownloadFile` table and on the mark an upgrade from a version without it leaves.
class DownloadFileDao
{
public:
    explicit DownloadFileDao(std::shared_ptr<DatabaseWorker> database);

    QCoro::Task<DbResult<QList<DownloadFile>>> getAll();
    // Replaces the task's row.
    QCoro::Task<DbResult<void>> save(DownloadFile record);
    QCoro::Task<DbResult<void>> deleteByTaskId(QString taskId);
    // True while the mark of an upgrade from a version without records stands (the engine's first
    // start after it has not yet looked at that version's downloads).
    QCoro::Task<DbResult<bool>> adoptionPending();

    // The same without a coroutine left waiting: `done` gets the answer on `context`'s thread unless
    // `context` is gone. Whoever deletes `context` calls waitForIssuedJobs() first.
    void getAll(QObject *context, std::function<void(DbResult<QList<DownloadFile>>)> done);
    void adoptionPending(QObject *context, std::function<void(DbResult<bool>)> done);
    void save(DownloadFile record, QObject *context, std::function<void(DbResult<void>)> done);
    // Writes nobody waits for. They run in the order issued, before the database closes; a failure
    // is logged.
    void saveDetached(DownloadFile record);
    void deleteDetached(QString taskId);
    // The mark an upgrade left goes; the completed downloads it stood for have been looked at.
    void clearAdoptionMarkDetached();
    // Blocks until every statement issued so far has run.
    void waitForIssuedJobs();

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
