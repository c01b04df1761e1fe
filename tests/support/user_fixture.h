#pragma once

#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/database/zelmora_db.h"
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "support/wait.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

// A secure store in memory that logs every write and removal, and lets a test look at the rest
// of the account at that moment.
class RecordingSecureStore : public MemorySecureStore
{
public:
    QStringList log;
    std::function<void(const QString &)> onChange;
    // When set, every write fails with this text, as the keyring's library words it.
    QString failWrites;

    QCoro::Task<void> write(QString key, QString value) override
    {
        if (!failWrites.isEmpty())
            throw std::runtime_error("secure store: " + failWrites.toStdString());
        co_await MemorySecureStore::write(key, value);
        note(QStringLiteral("secure write %1=%2").arg(key, value));
    }
    QCoro::Task<void> remove(QString key) override
    {
        co_await MemorySecureStore::remove(key);
        note(QStringLiteral("secure remove %1").arg(key));
    }

private:
    void note(const QString &entry)
    {
        log.append(entry);
        if (onChange)
            onChange(entry);
    }
};

// A UserRepository over a private preferences file, a recording secure store and a private
// progress database; the account values of its TempDb start signed out.
struct UserFixture
{
    QTemporaryDir dir;
    // The run's values the repository writes; the same instance as the client's.
    std::shared_ptr<TempDb> tempDb;
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<RecordingSecureStore> secure = std::make_shared<RecordingSecureStore>();
    std::shared_ptr<SharedPreferenceHelper> preferences;
    std::shared_ptr<ZelmoraDB> db;
    std::shared_ptr<UserApiService> api;
    std::unique_ptr<UserRepository> repository;

    UserFixture(std::shared_ptr<NetworkHelper> network, std::shared_ptr<TempDb> run) : tempDb(std::move(run))
    {
        store = std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->load();
        preferences = std::make_shared<SharedPreferenceHelper>(store, secure);
        waitOrThrow(preferences->init());
        auto built = waitOrThrow(ZelmoraDB::databaseBuilder(dir.filePath(QStringLiteral("zelmora.db"))).build());
        if (built.ok())
            db = built.value();
        api = std::make_shared<UserApiService>(std::move(network));
        repository = std::make_unique<UserRepository>(api, preferences, db->watchDao(), db->watchedEpisodeDao(),
                                                      db->watchedMovieDao(), db->watchingEpisodeDao(), tempDb);
    }

    // The preferences as stored on disk right now.
    std::shared_ptr<PreferencesStore> reread() const
    {
        auto fresh = std::make_shared<PreferencesStore>(store->filePath());
        fresh->load();
        return fresh;
    }
};
