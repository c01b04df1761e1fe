#include "data/local/secure_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

struct JobDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <typename JobT>
std::unique_ptr<JobT, JobDeleter> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobT, JobDeleter> job(new JobT(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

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

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    if (m_available) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        if (job->error() != QKeychain::EntryNotFound && !storeMissing(job->error()))
            co_return std::nullopt;
        if (job->error() != QKeychain::EntryNotFound)
            m_available = false;
    }
    // Awaited on its own line: g++ 12 miscompiles "co_return co_await".
    auto remembered = co_await m_fallback.read(key);
    co_return remembered;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    if (m_available) {
        auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
        job->setTextData(value);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError) {
            co_await m_fallback.remove(key);
            co_return;
        }
        if (!storeMissing(job->error()))
            throw std::runtime_error("secure store: " + job->errorString().toStdString());
        m_available = false;
    }
    co_await m_fallback.write(key, value);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    co_await m_fallback.remove(key);
    if (!m_available)
        co_return;
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return;
    if (storeMissing(job->error())) {
        m_available = false;
        co_return;
    }
    throw std::runtime_error("secure store: " + job->errorString().toStdString());
}
