#pragma once

#include "data/local/database/db_result.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

class DatabaseWorker;
class DownloadFileDao;
class SqliteConnection;
class WatchDao;
class WatchedEpisodeDao;
class WatchedMovieDao;
class WatchingEpisodeDao;
class ZelmoraDBBuilder;

// The local watch-progress database, which also keeps the download engine's records of the files it
// made. Version 2 adds an index to the tables of version 1, version 3 the download file records; an
// older file is upgraded when it is opened. Every statement runs on its one background worker. The
// data access objects keep the worker alive, so they may outlive this object; the file is closed
// when the last of them goes.
class ZelmoraDB
{
public:
    static constexpr int version = 3;

    static ZelmoraDBBuilder databaseBuilder(const QString &name);
    // "zelmora.db" in the application-support folder.
    static QString defaultPath();

    // Each is created at its first use and then kept.
    std::shared_ptr<WatchDao> watchDao();
    std::shared_ptr<WatchedEpisodeDao> watchedEpisodeDao();
    std::shared_ptr<WatchedMovieDao> watchedMovieDao();
    std::shared_ptr<WatchingEpisodeDao> watchingEpisodeDao();
    std::shared_ptr<DownloadFileDao> downloadFileDao();

    // Opening steps, run by the worker each time it opens the file.
    static DbResult<void> configure(SqliteConnection &connection);

private:
    friend class ZelmoraDBBuilder;
    explicit ZelmoraDB(std::shared_ptr<DatabaseWorker> database);

    std::shared_ptr<DatabaseWorker> m_database;
    std::shared_ptr<WatchDao> m_watchDao;
    std::shared_ptr<WatchedEpisodeDao> m_watchedEpisodeDao;
    std::shared_ptr<WatchedMovieDao> m_watchedMovieDao;
    std::shared_ptr<WatchingEpisodeDao> m_watchingEpisodeDao;
    std::shared_ptr<DownloadFileDao> m_downloadFileDao;
};

class ZelmoraDBBuilder
{
public:
    // A relative name is placed in the application-support folder; a full path is kept.
    explicit ZelmoraDBBuilder(QString name);

    const QString &name() const { return m_name; }

    // Opens the file (creating its folders and tables when missing) and hands back the open
    // database, or the error that kept it from opening.
    QCoro::Task<DbResult<std::shared_ptr<ZelmoraDB>>> build() const;

private:
    QString m_name;
};
