#include "data/local/secure_store.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QMutex>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

// What a job ended with; written on the keychain thread before its future finishes.
struct Outcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
    QString message;
};

struct Pending
{
    std::shared_ptr<Outcome> outcome;
    QFuture<void> done;
};

// One thread with its own event loop for every job: qtkeychain queues its jobs on the thread that ran
// the first one, and the Secret Service's replies are taken there even while the UI thread draws.
QMutex g_threadMutex;
QThread *g_thread = nullptr;
QObject *g_context = nullptr;

void stopKeychainThread()
{
    QMutexLocker lock(&g_threadMutex);
    if (!g_thread)
        return;
    g_thread->quit();
    g_thread->wait();
    delete g_context;
    delete g_thread;
    g_context = nullptr;
    g_thread = nullptr;
}

QObject *keychainContext()
{
    QMutexLocker lock(&g_threadMutex);
    if (!g_thread) {
        g_thread = new QThread;
        g_thread->setObjectName(QStringLiteral("keychain"));
        g_context = new QObject;
        g_context->moveToThread(g_thread);
        g_thread->start();
        // Run as the application object goes, before the statics the thread relies on.
        qAddPostRoutine(stopKeychainThread);
    }
    return g_context;
}

// Starts a job made by `make` on the keychain thread. A job that never ran (the thread ended first)
// finishes its future with OtherError.
Pending startJob(std::function<QKeychain::Job *()> make)
{
    auto outcome = std::make_shared<Outcome>();
    auto promise = std::make_shared<QPromise<void>>();
    Pending pending{outcome, promise->future()};
    promise->start();
    QMetaObject::invokeMethod(keychainContext(), [promise, outcome, make = std::move(make)] {
        QKeychain::Job *job = make();
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [promise, outcome, job] {
            outcome->error = job->error();
            outcome->message = job->errorString();
            if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
                outcome->text = read->textData();
            promise->finish();
            job->deleteLater();
        });
        job->start();
    });
    return pending;
}

Pending startRead(const QString &service, const QString &key)
{
    return startJob([service, key]() -> QKeychain::Job * {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
}

// Reads started by readAhead(), by service and key; touched on the UI thread only.
std::map<std::pair<QString, QString>, Pending> g_ahead;

// Errors that mean no store answered, as opposed to an answer about the entry itself.
bool storeMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError
        || error == QKeychain::AccessDenied || error == QKeychain::AccessDeniedByUser
        || error == QKeychain::NotImplemented;
}

} // namespace

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        co_return std::nullopt;
    co_return it->second;
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    m_values[key] = value;
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    m_values.erase(key);
    co_return;
}

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

void KeychainSecureStore::readAhead(const QString &service, const QString &key)
{
    g_ahead.insert_or_assign(std::make_pair(service, key), startRead(service, key));
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    if (m_available) {
        Pending pending;
        if (const auto ahead = g_ahead.find(std::make_pair(m_service, key)); ahead != g_ahead.end()) {
            pending = std::move(ahead->second);
            g_ahead.erase(ahead);
        } else {
            pending = startRead(m_service, key);
        }
        co_await pending.done;
        const Outcome &outcome = *pending.outcome;
        if (outcome.error == QKeychain::NoError)
            co_return outcome.text;
        if (outcome.error != QKeychain::EntryNotFound && !storeMissing(outcome.error))
            co_return std::nullopt;
        if (outcome.error != QKeychain::EntryNotFound)
            m_available = false;
    }
    // Awaited on its own line: g++ 12 miscompiles "co_return co_await".
    auto remembered = co_await m_fallback.read(key);
    co_return remembered;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    // A read started before this write would answer with the value it replaces.
    g_ahead.erase(std::make_pair(m_service, key));
    if (m_available) {
        Pending pending = startJob([service = m_service, key, value]() -> QKeychain::Job * {
            auto *job = new QKeychain::WritePasswordJob(service);
            job->setKey(key);
            job->setTextData(value);
            return job;
        });
        co_await pending.done;
        const Outcome &outcome = *pending.outcome;
        if (outcome.error == QKeychain::NoError) {
            co_await m_fallback.remove(key);
            co_return;
        }
        if (!storeMissing(outcome.error))
            throw std::runtime_error("secure store: " + outcome.message.toStdString());
        m_available = false;
    }
    co_await m_fallback.write(key, value);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    g_ahead.erase(std::make_pair(m_service, key));
    co_await m_fallback.remove(key);
    if (!m_available)
        co_return;
    Pending pending = startJob([service = m_service, key]() -> QKeychain::Job * {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
    co_await pending.done;
    const Outcome &outcome = *pending.outcome;
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
        co_return;
    if (storeMissing(outcome.error)) {
        m_available = false;
        co_return;
    }
    throw std::runtime_error("secure store: " + outcome.message.toStdString());
}
