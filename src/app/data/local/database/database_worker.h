#pragma once

#include "data/local/database/db_result.h"
#include "utils/log.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;
class SqliteConnection;

// Runs database statements on one background thread that owns the only connection. The thread
// starts, and the file is opened, with the first job; jobs run one at a time in the order they
// were issued. The caller awaits each job's result on its own thread, so the UI loop never waits
// on disk. Destroying the worker lets every job already issued finish, then closes the file; so
// does the application's quit, while Qt still delivers the worker's events (once the application
// object is gone they are dropped, and a stop request would never arrive). A job issued after
// that stop opens the file again on a new thread.
class DatabaseWorker
{
public:
    // Runs on the worker right after the file is opened (pragmas, schema). A failure closes the
    // file again; the next job tries to open it anew.
    using Setup = std::function<DbResult<void>(SqliteConnection &)>;

    DatabaseWorker(QString path, Setup setup);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker &) = delete;
    DatabaseWorker &operator=(const DatabaseWorker &) = delete;

    const QString &path() const { return m_path; }
    bool isStarted() const { return m_thread != nullptr; }

    // Job: DbResult<T>(SqliteConnection &), run on the worker thread. It must not touch the
    // caller's objects: it gets copies of what it needs. An exception thrown by the job becomes
    // a failed result.
    template <typename T, typename Job>
    QCoro::Task<DbResult<T>> run(Job job)
    {
        auto pending = std::make_shared<Pending<T>>();
        auto completion = std::make_shared<Completion<T>>(pending);
        post([completion, job = std::move(job)](SqliteConnection *connection,
                                                 const DbError &openError) mutable {
            completion->result = connection ? guarded<T>(job, *connection) : DbResult<T>(openError);
        });
        return awaitResult(std::move(pending));
    }

    // Job as for run(), but nothing waits on a coroutine: `done` gets the result on `context`'s
    // thread, unless `context` is gone by then. No frame is left behind when the caller goes away
    // before the answer; the job itself still runs, in order, before the worker stops. Whoever
    // deletes `context` first calls waitForIssuedJobs(), so no answer is posted to it afterwards.
    template <typename T, typename Job, typename Done>
    void runThen(Job job, QObject *context, Done done)
    {
        post([job = std::move(job), context, done = std::move(done)](SqliteConnection *connection,
                                                                      const DbError &openError) mutable {
            DbResult<T> result = connection ? guarded<T>(job, *connection) : DbResult<T>(openError);
            QMetaObject::invokeMethod(
                context, [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
        });
    }

    // Job as for run(), for a write nobody waits for: it runs in order, before the worker stops, and
    // a failure is only logged, with `what` naming the write.
    template <typename T, typename Job>
    void runDetached(Job job, const char *what)
    {
        post([job = std::move(job), what](SqliteConnection *connection, const DbError &openError) mutable {
            const DbResult<T> result = connection ? guarded<T>(job, *connection) : DbResult<T>(openError);
            if (!result.ok())
                qCWarning(lcDb).noquote() << what << "failed:" << result.error().message;
        });
    }

    // Blocks until every job issued so far has run. Returns at once when none was.
    void waitForIssuedJobs();

private:
    using Runnable = std::function<void(SqliteConnection *, const DbError &)>;
    class Context;

    // The caller's side of one job; touched only on the caller's thread, apart from `result`,
    // which the worker writes before it posts the delivery.
    template <typename T>
    struct Pending
    {
        QObject *receiver = new QObject(); // lives on the caller's thread
        DbResult<T> result{DbError{-1, QStringLiteral("database closed")}};
        bool delivered = false;
        std::coroutine_handle<> awaiting;
    };

    template <typename T>
    struct Delivery
    {
        std::shared_ptr<Pending<T>> pending;

        bool await_ready() const { return pending->delivered; }
        void await_suspend(std::coroutine_handle<> handle) { pending->awaiting = handle; }
        void await_resume() const {}
    };

    // Held by the job; when the worker lets go of it (after running the job, or when the job is
    // dropped unrun) it hands the result to the caller's thread, so an awaiting caller always
    // resumes.
    template <typename T>
    struct Completion
    {
        explicit Completion(std::shared_ptr<Pending<T>> pending) : pending(std::move(pending)) {}
        ~Completion()
        {
            if (result)
                pending->result = std::move(*result);
            QObject *receiver = pending->receiver;
            QMetaObject::invokeMethod(
                receiver,
                [pending = std::move(pending)] {
                    pending->delivered = true;
                    pending->receiver->deleteLater();
                    if (auto handle = std::exchange(pending->awaiting, {}))
                        handle.resume();
                },
                Qt::QueuedConnection);
        }
        Completion(const Completion &) = delete;
        Completion &operator=(const Completion &) = delete;

        std::shared_ptr<Pending<T>> pending;
        std::optional<DbResult<T>> result;
    };

    template <typename T, typename Job>
    static DbResult<T> guarded(Job &job, SqliteConnection &connection)
    {
        try {
            return job(connection);
        } catch (const std::exception &e) {
            qCWarning(lcDb).noquote() << "a statement failed:" << QString::fromUtf8(e.what());
            return DbError{-1, QString::fromUtf8(e.what())};
        } catch (...) {
            qCWarning(lcDb) << "a statement failed with an exception of unknown type";
            return DbError{-1, QStringLiteral("unknown error")};
        }
    }

    // A static coroutine: it must not refer to the worker, which may be gone when it resumes.
    template <typename T>
    static QCoro::Task<DbResult<T>> awaitResult(std::shared_ptr<Pending<T>> pending)
    {
        // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
        Delivery<T> delivery{pending};
        co_await delivery;
        co_return std::move(pending->result);
    }

    void post(Runnable runnable);
    // Lets every job already issued finish, closes the file and ends the thread.
    void stop();

    QString m_path;
    Setup m_setup;
    QThread *m_thread = nullptr;
    Context *m_context = nullptr;
    // Lives on the creating thread; ties the stop at the application's quit to this worker's life.
    std::unique_ptr<QObject> m_quitWatch;
};
