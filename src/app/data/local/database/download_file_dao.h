#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/download_file.h"

#include <QCoro/QCoroTask>

#include <QList>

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
    // True while the completed downloads of a version without records still wait to be taken in.
    QCoro::Task<DbResult<bool>> adoptionPending();
    // Stores them and removes the mark, in one transaction, only while the mark stands; false (and
    // nothing stored) once it is gone, so it happens once.
    QCoro::Task<DbResult<bool>> adoptOnce(QList<DownloadFile> records);

private:
    std::shared_ptr<DatabaseWorker> m_database;
};
