/*
 * Runs the download-file statements on the database worker's connection. Free functions in the
 * anonymous namespace hold the SQL and the row reading, and each public method wraps one of them
 * in a job for the worker. The coroutine forms return a task that awaits the result, the callback
 * forms pass it to `done` on `context`, and the detached forms log a failure instead of returning
 * it. Records and task ids are captured by value because the job runs later.
 */
#include "data/local/database/download_file_dao.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"

namespace {

// Columns are read by name, so their order in the table does not matter. A missing or mistyped
// column leaves an error in the row, and queryAll then drops the whole list and returns that
// error.
DownloadFile readDownloadFile(SqlRow &row)
{
    DownloadFile record;
    record.taskId = row.text("taskId");
    record.path = row.text("path");
    record.identity.device = row.integer("device");
    record.identity.inode = row.integer("inode");
    record.identity.birthTime = row.integer("birthTime");
    record.identity.size = row.integer("size");
    record.identity.modifiedAt = row.integer("modifiedAt");
    record.complete = row.boolean("complete");
    record.adopted = row.boolean("adopted");
    return record;
}

// SqlValue holds no bool, so both flags go in as the integers 0 or 1, which boolean() turns back
// on reading. The values must follow the column list one for one.
DbResult<void> insert(SqliteConnection &db, const DownloadFile &r)
{
    return db.execute("INSERT OR REPLACE INTO `DownloadFile` (`taskId`,`path`,`device`,`inode`,`birthTime`,"
                      "`size`,`modifiedAt`,`complete`,`adopted`) VALUES (?,?,?,?,?,?,?,?,?)",
                      {r.taskId, r.path, r.identity.device, r.identity.inode, r.identity.birthTime,
                       r.identity.size, r.identity.modifiedAt, qint64(r.complete ? 1 : 0),
                       qint64(r.adopted ? 1 : 0)});
}

DbResult<void> remove(SqliteConnection &db, const QString &taskId)
{
    return db.execute("DELETE FROM DownloadFile WHERE taskId=?1", {taskId});
}

DbResult<QList<DownloadFile>> selectAll(SqliteConnection &db)
{
    return db.queryAll<DownloadFile>("SELECT * FROM DownloadFile", {}, readDownloadFile);
}

DbResult<DownloadFileMark> readMark(SqliteConnection &db)
{
    // coalesce turns the NULL that max gives over an empty table into 0, so a cleared mark reads
    // as none. With rows whose pending is 1 and 2, the largest, 2, wins and gives newDatabase.
    const DbResult<qint64> mark = db.queryInteger("SELECT coalesce(max(pending), 0) FROM DownloadFileAdoption");
    if (!mark.ok())
        return mark.error();
    // Any value other than the two known marks falls back to none.
    switch (mark.value()) {
    case qint64(DownloadFileMark::upgraded): return DownloadFileMark::upgraded;
    case qint64(DownloadFileMark::newDatabase): return DownloadFileMark::newDatabase;
    default: return DownloadFileMark::none;
    }
}

} // namespace

DownloadFileDao::DownloadFileDao(std::shared_ptr<DatabaseWorker> database) : m_database(std::move(database)) {}

QCoro::Task<DbResult<QList<DownloadFile>>> DownloadFileDao::getAll()
{
    return m_database->run<QList<DownloadFile>>(&selectAll);
}

QCoro::Task<DbResult<void>> DownloadFileDao::save(DownloadFile record)
{
    return m_database->run<void>([record](SqliteConnection &db) { return insert(db, record); });
}

QCoro::Task<DbResult<void>> DownloadFileDao::deleteByTaskId(QString taskId)
{
    return m_database->run<void>([taskId](SqliteConnection &db) { return remove(db, taskId); });
}

QCoro::Task<DbResult<DownloadFileMark>> DownloadFileDao::mark()
{
    return m_database->run<DownloadFileMark>(&readMark);
}

void DownloadFileDao::getAll(QObject *context, std::function<void(DbResult<QList<DownloadFile>>)> done)
{
    m_database->runThen<QList<DownloadFile>>(&selectAll, context, std::move(done));
}

void DownloadFileDao::mark(QObject *context, std::function<void(DbResult<DownloadFileMark>)> done)
{
    m_database->runThen<DownloadFileMark>(&readMark, context, std::move(done));
}

void DownloadFileDao::save(DownloadFile record, QObject *context, std::function<void(DbResult<void>)> done)
{
    m_database->runThen<void>([record](SqliteConnection &db) { return insert(db, record); }, context,
                              std::move(done));
}

void DownloadFileDao::saveDetached(DownloadFile record)
{
    m_database->runDetached<void>([record](SqliteConnection &db) { return insert(db, record); },
                                  "storing a download file record");
}

void DownloadFileDao::deleteDetached(QString taskId)
{
    m_database->runDetached<void>([taskId](SqliteConnection &db) { return remove(db, taskId); },
                                  "removing a download file record");
}

// Empties the table that readMark reads, so later calls to mark() answer none.
void DownloadFileDao::clearMarkDetached()
{
    m_database->runDetached<void>(
        [](SqliteConnection &db) { return db.execute("DELETE FROM DownloadFileAdoption", {}); },
        "clearing the mark of the download file records");
}

void DownloadFileDao::waitForIssuedJobs()
{
    m_database->waitForIssuedJobs();
}
