#include "data/local/database/database_worker.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/zelmora_db.h"
#include "db_test_support.h"
#include "support/test_home.h"
#include "utils/app_paths.h"

#include <QCoro/QCoroTask>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <stdexcept>
#include <vector>

namespace {

std::shared_ptr<ZelmoraDB> open(const QString &path)
{
    auto result = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
    if (!result.ok())
        qWarning() << "open failed:" << result.error().message;
    return result.ok() ? result.value() : nullptr;
}

WatchData progress(qint64 id, qint64 time)
{
    return WatchData(std::nullopt, id, QStringLiteral("dubbed"), QStringLiteral("720p"),
                     QStringLiteral("hd"), time, 60000, -1, -1, 0, 0, 1000);
}

// The thread the awaiting coroutine continues on after a job.
QCoro::Task<quintptr> resumedOn(DatabaseWorker *worker)
{
    auto job = worker->run<int>([](SqliteConnection &) { return DbResult<int>(1); });
    co_await job;
    co_return quintptr(QThread::currentThread());
}

} // namespace

class TestZelmoraDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFileGetsTablesInOrderAndVersion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/zelmora.db"));
        QVERIFY(open(path));
        QVERIFY(QFileInfo::exists(path));

        SqlPeek peek(path);
        QVERIFY(peek.isOpen());
        const QList<QVariantList> tables = peek.rows(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type='table' AND name != 'sqlite_sequence' "
            "ORDER BY rowid"));
        const QStringList expected = {
            QStringLiteral("CREATE TABLE `WatchData` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` "
                           "INTEGER NOT NULL, `type` TEXT NOT NULL, `quality` TEXT NOT NULL, "
                           "`qualityCode` TEXT NOT NULL, `time` INTEGER NOT NULL, `duration` "
                           "INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT "
                           "NULL, `audioTrack` INTEGER NOT NULL, `subtitleTrack` INTEGER NOT NULL, "
                           "`updatedAt` INTEGER NOT NULL, `isSavedRemotely` INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE `WatchedEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT "
                           "NOT NULL, `id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` "
                           "INTEGER NOT NULL, `type` TEXT NOT NULL, `time` INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE `WatchedMovie` (`id` INTEGER NOT NULL, `time` INTEGER NOT "
                           "NULL, PRIMARY KEY (`id`))"),
            QStringLiteral("CREATE TABLE `WatchingEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER "
                           "NOT NULL, `time` INTEGER NOT NULL, `duration` INTEGER NOT NULL, `type` "
                           "TEXT NOT NULL)"),
        };
        QCOMPARE(tables.size(), expected.size());
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(tables[i][1].toString(), expected[i]);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index'"))
                     .toInt(),
                 0);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
    }

    // A version-1 file is opened as it is: nothing is created again, and rows survive.
    void existingFileIsOpenedAsItIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelmora.db"));
        {
            auto db = open(path);
            QVERIFY(db);
            QVERIFY(QCoro::waitFor(db->watchDao()->saveOrUpdate(progress(7, 1234))).ok());
        }
        {
            SqlPeek peek(path);
            QCOMPARE(peek.exec(QStringLiteral("DROP TABLE WatchedMovie")), QString());
        }
        auto db = open(path);
        QVERIFY(db);
        const auto latest = QCoro::waitFor(db->watchDao()->getLatestById(7));
        QVERIFY(latest.ok());
        QVERIFY(latest.value().has_value());
        QCOMPARE(latest.value()->time, 1234);

        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                           "name='WatchedMovie'"))
                     .toInt(),
                 0);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    }

    void relativeNameIsPlacedInSupportFolder()
    {
        TestHome home;
        const QString expected = AppPaths::supportDir() + QStringLiteral("/zelmora.db");
        QCOMPARE(ZelmoraDB::defaultPath(), expected);
        QVERIFY(!QFileInfo::exists(expected));
        QVERIFY(open(QStringLiteral("zelmora.db")));
        QVERIFY(QFileInfo::exists(expected));
    }

    void unopenableFileFailsBuild_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("parent is a file") << QStringLiteral("parent-file");
        QTest::newRow("path is a folder") << QStringLiteral("folder");
        QTest::newRow("not a database") << QStringLiteral("garbage");
    }

    void unopenableFileFailsBuild()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("zelmora.db"));
        if (kind == QLatin1String("parent-file")) {
            QFile blocker(dir.filePath(QStringLiteral("support")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            path = dir.filePath(QStringLiteral("support/zelmora.db"));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        const auto result = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
        QVERIFY(!result.ok());
        QVERIFY(!result.error().message.isEmpty());
    }

    // A failed opening is tried again by the next statement.
    void openingIsRetriedAfterFailure()
    {
        QTemporaryDir dir;
        const QString parent = dir.filePath(QStringLiteral("support"));
        {
            QFile blocker(parent);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        DatabaseWorker worker(parent + QStringLiteral("/zelmora.db"), &ZelmoraDB::configure);
        auto noop = [](SqliteConnection &) { return DbResult<void>::success(); };
        QVERIFY(!QCoro::waitFor(worker.run<void>(noop)).ok());
        QVERIFY(QFile::remove(parent));
        QVERIFY(QCoro::waitFor(worker.run<void>(noop)).ok());
    }

    void workerStartsLazilyAndRunsJobsInOrderOffTheCallerThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lazy.db"));
        DatabaseWorker worker(path, {});
        QVERIFY(!worker.isStarted());
        QVERIFY(!QFileInfo::exists(path));

        auto order = std::make_shared<QList<int>>(); // touched only on the worker
        std::vector<QCoro::Task<DbResult<quintptr>>> tasks;
        for (int i = 0; i < 200; ++i) {
            tasks.push_back(worker.run<quintptr>([order, i](SqliteConnection &) {
                order->append(i);
                return DbResult<quintptr>(quintptr(QThread::currentThread()));
            }));
        }
        QVERIFY(worker.isStarted());
        for (auto &task : tasks) {
            const auto thread = QCoro::waitFor(task);
            QVERIFY(thread.ok());
            QVERIFY(thread.value() != quintptr(QThread::currentThread()));
        }
        const auto last = QCoro::waitFor(worker.run<QList<int>>(
            [order](SqliteConnection &) { return DbResult<QList<int>>(*order); }));
        QVERIFY(last.ok());
        QCOMPARE(last.value().size(), 200);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(last.value()[i], i);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QCoro::waitFor(resumedOn(&worker)), quintptr(QThread::currentThread()));
    }

    void throwingJobFailsOnlyItself()
    {
        QTemporaryDir dir;
        DatabaseWorker worker(dir.filePath(QStringLiteral("throw.db")), {});
        const auto failed = QCoro::waitFor(worker.run<int>([](SqliteConnection &) -> DbResult<int> {
            throw std::runtime_error("boom");
        }));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().message, QStringLiteral("boom"));
        const auto next = QCoro::waitFor(
            worker.run<int>([](SqliteConnection &) { return DbResult<int>(5); }));
        QVERIFY(next.ok());
        QCOMPARE(next.value(), 5);
    }

    // Writes already issued still land when the database goes away, and their callers hear back.
    void destroyingFinishesIssuedWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelmora.db"));
        std::vector<QCoro::Task<DbResult<void>>> writes;
        {
            auto db = open(path);
            QVERIFY(db);
            auto dao = db->watchDao();
            for (int i = 1; i <= 300; ++i)
                writes.push_back(dao->saveOrUpdate(progress(i, i * 10)));
        }
        for (auto &write : writes)
            QVERIFY(QCoro::waitFor(write).ok());
        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM WatchData")).toInt(), 300);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestZelmoraDb)
#include "tst_zelmora_db.moc"
