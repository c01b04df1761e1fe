#include "data/local/database/database_worker.h"

#include "data/local/database/sqlite_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

// Lives on the worker thread and owns the connection there.
class DatabaseWorker::Context : public QObject
{
public:
    Context(QString path, Setup setup) : m_path(std::move(path)), m_setup(std::move(setup)) {}

    void runJob(const Runnable &runnable)
    {
        if (!m_connection) {
            const DbResult<void> opened = open();
            if (!opened.ok()) {
                runnable(nullptr, opened.error());
                return;
            }
        }
        runnable(m_connection.get(), DbError{});
    }

    void close() { m_connection.reset(); }

private:
    DbResult<void> open()
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        DbResult<std::unique_ptr<SqliteConnection>> connection = SqliteConnection::open(m_path);
        if (!connection.ok())
            return connection.error();
        if (m_setup) {
            const DbResult<void> ready = m_setup(*connection.value());
            if (!ready.ok())
                return ready;
        }
        m_connection = std::move(connection).value();
        return DbResult<void>::success();
    }

    QString m_path;
    Setup m_setup;
    std::unique_ptr<SqliteConnection> m_connection;
};

DatabaseWorker::DatabaseWorker(QString path, Setup setup)
    : m_path(std::move(path)), m_setup(std::move(setup))
{
}

DatabaseWorker::~DatabaseWorker()
{
    if (!m_thread)
        return;
    // Queued after every job already issued, so those still run and report their results.
    Context *context = m_context;
    QMetaObject::invokeMethod(
        context,
        [context] {
            context->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_thread;
}

void DatabaseWorker::post(Runnable runnable)
{
    if (!m_thread) {
        m_thread = new QThread();
        m_thread->setObjectName(QStringLiteral("zelmora-db"));
        m_context = new Context(m_path, m_setup);
        m_context->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread->start();
    }
    Context *context = m_context;
    QMetaObject::invokeMethod(
        context, [context, runnable = std::move(runnable)] { context->runJob(runnable); },
        Qt::QueuedConnection);
}
