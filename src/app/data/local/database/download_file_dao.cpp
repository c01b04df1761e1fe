#include "data/local/database/download_file_dao.h"

#include "data/local/database/database_worker.h"
#include "data/local/database/sqlite_connection.h"

namespace {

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

DbResult<void> insert(SqliteConnection &db, const DownloadFile &r)
{
    return db.execute("INSERT OR REPLACE INTO `DownloadFile` (`taskId`,`path`,`device`,`inode`,`birthTime`,"
                      "`size`,`modifiedAt`,`complete`,`adopted`) VALUES (?,?,?,?,?,?,?,?,?)",
                      {r.taskId, r.path, r.identity.device, r.identity.inode, r.identity.birthTime,
                       r.identity.size, r.identity.modifiedAt, qint64(r.complete ? 1 : 0),
                       qint64(r.adopted ? 1 : 0)});
}

DbResult<QList<DownloadFile>> selectAll(SqliteConnection &db)
{
    return db.queryAll<DownloadFile>("SELECT * FROM DownloadFile", {}, readDownloadFile);
}

DbResult<bool> markStands(SqliteConnection &db)
{
    const DbResult<qint64> marks = db.queryInteger("SELECT count(*) FROM DownloadFileAdoption");
    if (!marks.ok())
        return marks.error();
    return marks.value() > 0;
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
    return m_database->run<void>([taskId](SqliteConnection &db) {
        return db.execute("DELETE FROM DownloadFile WHERE taskId=?1", {taskId});
    });
}

QCoro::Task<DbResult<bool>> DownloadFileDao::adoptionPending()
{
    return m_database->run<bool>(&markStands);
}

void DownloadFileDao::getAll(QObject *context, std::function<void(DbResult<QList<DownloadFile>>)> done)
{
    m_database->runThen<QList<DownloadFile>>(&selectAll, context, std::move(done));
}

void DownloadFileDao::adoptionPending(QObject *context, std::function<void(DbResult<bool>)> done)
{
    m_database->runThen<bool>(&markStands, context, std::move(done));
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
    m_database->runDetached<void>(
        [taskId](SqliteConnection &db) { return db.execute("DELETE FROM DownloadFile WHERE taskId=?1", {taskId}); },
        "removing a download file record");
}

void DownloadFileDao::clearAdoptionMarkDetached()
{
    m_database->runDetached<void>(
        [](SqliteConnection &db) { return db.execute("DELETE FROM DownloadFileAdoption", {}); },
        "clearing the upgrade mark of the download file records");
}

void DownloadFileDao::waitForIssuedJobs()
{
    m_database->waitForIssuedJobs();
}
