#include "data/local/database/database_worker.h"

#include "data/local/database/sqlite_connection.h"
#include "utils/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Watch history is the user's alone. SQLite gives its log and shared-memory files the mode of the
// database file, so the file is made with 0600 before SQLite first opens it; files of an earlier run
// are narrowed as they are.
void makePrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFileInfo(file).isFile())
            AppPaths::makeFilePrivate(file);
    }
}

} // namespace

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
        makePrivate(m_path);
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
    : m_path(std::move(path)), m_setup(std::move(setup)), m_quitWatch(std::make_unique<QObject>())
{
    if (auto *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_quitWatch.get(), [this] { stop(); });
}

DatabaseWorker::~DatabaseWorker()
{
    stop();
}

void DatabaseWorker::stop()
{
    if (!m_thread)
        return;
    Context *context = m_context;
    if (QCoreApplication::instance()) {
        // Queued after every job already issued, so those still run and report their results.
        QMetaObject::invokeMethod(
            context,
            [context] {
                context->close();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    } else {
        // Without the application object Qt delivers no event to the thread any more; ending its
        // loop directly is all that is left.
        m_thread->quit();
    }
    m_thread->wait();
    if (!QCoreApplication::instance())
        delete context; // its deferred deletion was dropped with the other events
    delete m_thread;
    m_thread = nullptr;
    m_context = nullptr;
}

void DatabaseWorker::waitForIssuedJobs()
{
    if (!m_thread || !QCoreApplication::instance() || QThread::currentThread() == m_thread)
        return;
    // Jobs run in the order they were posted: once this one ran, so had every one before it.
    QMetaObject::invokeMethod(m_context, [] {}, Qt::BlockingQueuedConnection);
}

void DatabaseWorker::post(Runnable runnable)
{
    // Nothing would ever run the job: dropping it hands the caller a failed result.
    if (!QCoreApplication::instance())
        return;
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
