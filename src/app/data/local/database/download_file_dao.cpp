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

} // namespace

DownloadFileDao::DownloadFileDao(std::shared_ptr<DatabaseWorker> database) : m_database(std::move(database)) {}

QCoro::Task<DbResult<QList<DownloadFile>>> DownloadFileDao::getAll()
{
    return m_database->run<QList<DownloadFile>>([](SqliteConnection &db) {
        return db.queryAll<DownloadFile>("SELECT * FROM DownloadFile", {}, readDownloadFile);
    });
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
    return m_database->run<bool>([](SqliteConnection &db) -> DbResult<bool> {
        const DbResult<qint64> marks = db.queryInteger("SELECT count(*) FROM DownloadFileAdoption");
        if (!marks.ok())
            return marks.error();
        return marks.value() > 0;
    });
}

QCoro::Task<DbResult<bool>> DownloadFileDao::adoptOnce(QList<DownloadFile> records)
{
    return m_database->run<bool>([records](SqliteConnection &db) -> DbResult<bool> {
        DbResult<void> step = db.exec("BEGIN IMMEDIATE");
        if (!step.ok())
            return step.error();
        const auto rollback = [&db](const DbError &error) -> DbResult<bool> {
            db.exec("ROLLBACK");
            return error;
        };
        const DbResult<qint64> marks = db.queryInteger("SELECT count(*) FROM DownloadFileAdoption");
        if (!marks.ok())
            return rollback(marks.error());
        if (marks.value() == 0) {
            db.exec("ROLLBACK");
            return false;
        }
        for (const DownloadFile &record : records) {
            step = insert(db, record);
            if (!step.ok())
                return rollback(step.error());
        }
        step = db.execute("DELETE FROM DownloadFileAdoption", {});
        if (!step.ok())
            return rollback(step.error());
        step = db.exec("COMMIT");
        if (!step.ok())
            return rollback(step.error());
        return true;
    });
}
