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
    // The mark the database's creation or upgrade left, until the engine clears it.
    QCoro::Task<DbResult<DownloadFileMark>> mark();

    // The same without a coroutine left waiting: `done` gets the answer on `context`'s thread unless
    // `context` is gone. Whoever deletes `context` calls waitForIssuedJobs() first.
    void getAll(QObject *context, std::function<void(DbResult<QList<DownloadFile>>)> done);
    void mark(QObject *context, std::function<void(DbResult<DownloadFileMark>)> done);
    void save(DownloadFile record, QObject *context, std::function<void(DbResult<void>)> done);
    // Writes nobody waits for. They run in the order issued, before the database closes; a failure
    // is logged.
    void saveDetached(DownloadFile record);
    void deleteDetached(QString taskId);
    // The mark goes: the engine has looked at the downloads it stood for.
    void clearMarkDetached();
    // Blocks until every statement issued so far has run.
    void waitForIssuedJobs();

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
