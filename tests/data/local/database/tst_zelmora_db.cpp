/*
 * Tests the local database from the file upward: how a new or older file is laid out and upgraded,
 * the download-file records with their one-time mark, how failed opens and upgrades behave, and
 * how DatabaseWorker queues and runs jobs. Every test uses its own QTemporaryDir, and awaits
 * through QCoro::waitFor so each check runs after its job has finished. SqlPeek reads and changes
 * the file directly, apart from the application's code, either to set up an older or broken file
 * or to check what a build left behind. The helpers below build the database, make a progress row,
 * write a version-1 file, and report the thread a coroutine resumes on.
 */
#include "data/local/database/database_worker.h"
#include "data/local/database/download_file_dao.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/zelmora_db.h"
#include "db_test_support.h"
#include "support/test_home.h"
#include "utils/app_paths.h"

#include <QCoro/QCoroTask>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Builds the database synchronously. On failure it logs the error message and returns nullptr, so
// a test can QVERIFY the returned pointer.
std::shared_ptr<ZelmoraDB> open(const QString &path)
{
    // The build runs to completion here, so any creation or upgrade is done before the caller
    // looks at the file.
    auto result = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
    if (!result.ok())
        qWarning() << "open failed:" << result.error().message;
    return result.ok() ? result.value() : nullptr;
}

// The pk is std::nullopt, so saving this row inserts it rather than replacing one. Only id and
// time vary. Season and episode are -1, duration is 60000 and updatedAt is 1000.
WatchData progress(qint64 id, qint64 time)
{
    return WatchData(std::nullopt, id, QStringLiteral("dubbed"), QStringLiteral("720p"),
                     QStringLiteral("hd"), time, 60000, -1, -1, 0, 0, 1000);
}

// A file as the first version of the application left it: its four tables, some rows, version 1.
void writeVersionOneFile(const QString &path)
{
    // Writes the file directly through SqlPeek, so none of the application's creation or upgrade
    // code touches it.
    SqlPeek peek(path);
    QVERIFY(peek.isOpen());
    const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `WatchData` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` "
            "INTEGER NOT NULL, `type` TEXT NOT NULL, `quality` TEXT NOT NULL, `qualityCode` TEXT "
            "NOT NULL, `time` INTEGER NOT NULL, `duration` INTEGER NOT NULL, `season` INTEGER NOT "
            "NULL, `episode` INTEGER NOT NULL, `audioTrack` INTEGER NOT NULL, `subtitleTrack` "
            "INTEGER NOT NULL, `updatedAt` INTEGER NOT NULL, `isSavedRemotely` INTEGER NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `WatchedEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT "
            "NOT NULL, `id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT "
            "NULL, `type` TEXT NOT NULL, `time` INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS `WatchedMovie` (`id` INTEGER NOT NULL, `time` "
                       "INTEGER NOT NULL, PRIMARY KEY (`id`))"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS `WatchingEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, "
            "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `time` "
            "INTEGER NOT NULL, `duration` INTEGER NOT NULL, `type` TEXT NOT NULL)"),
        QStringLiteral("INSERT INTO WatchData VALUES (1, 7, 'dubbed', '720p', 'hd', 5000, 60000, 1, "
                       "2, 0, 1, 1000, 0)"),
        QStringLiteral("INSERT INTO WatchData VALUES (2, 7, 'dubbed', '720p', 'hd', 6000, 60000, 1, "
                       "3, 1, 0, 2000, 1)"),
        QStringLiteral("INSERT INTO WatchData VALUES (5, 9, 'subtitle', '1080p', 'fhd', 0, 90000, "
                       "-1, -1, 0, 0, 3000, 0)"),
        QStringLiteral("INSERT INTO WatchedMovie VALUES (9, 4000)"),
        QStringLiteral("PRAGMA user_version = 1"),
    };
    // exec returns an empty string when a statement succeeds, so every statement must succeed.
    for (const QString &statement : statements)
        QCOMPARE(peek.exec(statement), QString());
}

// The thread the awaiting coroutine continues on after a job.
QCoro::Task<quintptr> resumedOn(DatabaseWorker *worker)
{
    // The job runs on the worker's thread. The thread read after co_await is the one the
    // continuation resumed on, and the last check of the ordering test compares it with the
    // caller's thread.
    auto job = worker->run<int>([](SqliteConnection &) { return DbResult<int>(1); });
    co_await job;
    co_return quintptr(QThread::currentThread());
}

} // namespace

class TestZelmoraDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The parent folders a/b do not exist yet, so a successful build must create them along with
    // the file.
    void newFileGetsTablesInOrderAndVersion()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/zelmora.db"));
        QVERIFY(open(path));
        QVERIFY(QFileInfo::exists(path));

        SqlPeek peek(path);
        QVERIFY(peek.isOpen());
        // sqlite_master rowid follows creation order, so this checks the order in which the tables
        // are created as well as their text. sqlite_sequence is left out because SQLite adds it on
        // its own for AUTOINCREMENT tables.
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
            QStringLiteral("CREATE TABLE `DownloadFile` (`taskId` TEXT NOT NULL, `path` TEXT NOT NULL, "
                           "`device` INTEGER NOT NULL, `inode` INTEGER NOT NULL, `birthTime` INTEGER NOT "
                           "NULL, `size` INTEGER NOT NULL, `modifiedAt` INTEGER NOT NULL, `complete` "
                           "INTEGER NOT NULL, `adopted` INTEGER NOT NULL, PRIMARY KEY (`taskId`))"),
            QStringLiteral("CREATE TABLE `DownloadFileAdoption` (`pending` INTEGER NOT NULL)"),
        };
        // Only the sql column (index 1) is compared. The count of six also rules out any extra
        // table.
        QCOMPARE(tables.size(), expected.size());
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(tables[i][1].toString(), expected[i]);
        // Indexes that SQLite makes for primary keys are excluded, so exactly one named index must
        // exist.
        QCOMPARE(peek.value(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE "
                                           "type='index' AND name NOT LIKE 'sqlite_autoindex%'"))
                     .toString(),
                 QStringLiteral("index_WatchData_id_season_episode"));
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), ZelmoraDB::version);
        // WAL mode is stored in the file itself, so a separate connection reads it back.
        QCOMPARE(peek.value(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
    }

    // A file of the current version is opened as it is: nothing is created again, and rows survive.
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
            // The table is dropped after the first build. If the second build re-ran the creation
            // statements, the table would come back and the count below would be 1.
            QCOMPARE(peek.exec(QStringLiteral("DROP TABLE WatchedMovie")), QString());
        }
        auto db = open(path);
        QVERIFY(db);
        const auto latest = QCoro::waitFor(db->watchDao()->getLatestById(7));
        QVERIFY(latest.ok());
        QVERIFY(latest.value().has_value());
        // The row saved by the first opening is still there, read with its time of 1234.
        QCOMPARE(latest.value()->time, 1234);

        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                           "name='WatchedMovie'"))
                     .toInt(),
                 0);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), ZelmoraDB::version);
    }

    // Lookups by title, season and episode use the index, in a new file and in one of version 1
    // (written here with the first version's own statements), which keeps its rows.
    void progressLookupsUseTheIndex_data()
    {
        // Each row runs the same checks on a freshly built file and on a hand-written version-1
        // file.
        QTest::addColumn<bool>("versionOneFile");
        QTest::newRow("new file") << false;
        QTest::newRow("version-1 file upgraded") << true;
    }
    void progressLookupsUseTheIndex()
    {
        QFETCH(bool, versionOneFile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelmora.db"));
        QMap<qint64, WatchData> before;
        // For a new file, before stays empty, so the later comparison demands that no rows were
        // added.
        if (versionOneFile) {
            writeVersionOneFile(path);
            SqlPeek peek(path);
            before = peek.watchRows();
            QCOMPARE(before.size(), 3);
        }
        auto db = open(path);
        QVERIFY(db);
        // Only the version-1 file holds a row with id 7, season 1 and episode 2, so has_value must
        // equal versionOneFile.
        const auto found = QCoro::waitFor(db->watchDao()->getData(7, 1, 2));
        QVERIFY(found.ok());
        QCOMPARE(found.value().has_value(), versionOneFile);

        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), ZelmoraDB::version);
        QCOMPARE(peek.watchRows(), before);
        // The WatchedMovie row from the version-1 file survives the upgrade.
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM WatchedMovie")).toInt(),
                 versionOneFile ? 1 : 0);
        const QStringList lookups = {
            QStringLiteral("SELECT * FROM WatchData WHERE id=7 AND season=1 AND episode=2 ORDER BY "
                           "updatedAt DESC, pk DESC LIMIT 1"),
            QStringLiteral("DELETE FROM WatchData WHERE id=7 AND season=1 AND episode=2 AND pk!=1"),
        };
        // Each statement is only planned by EXPLAIN QUERY PLAN, not run. The last column of a plan
        // row is its detail text, and the details are joined so a failure prints the whole plan.
        for (const QString &lookup : lookups) {
            QString details;
            for (const QVariantList &row : peek.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + lookup))
                details += row.last().toString() + QLatin1Char(';');
            QVERIFY2(details.contains(QStringLiteral("USING INDEX index_WatchData_id_season_episode")),
                     qPrintable(details));
        }
    }

    // Version 3 keeps the download engine's file records. An older file keeps its rows and, as it
    // may come with finished downloads of a version that kept no records, and a new file may stand
    // in for one whose records were lost: a mark says which until the engine has looked.
    void downloadFileRecordsAndTheOneTimeAdoption_data()
    {
        // from is the version of the starting file, with 0 meaning no file at all.
        QTest::addColumn<int>("from");
        QTest::newRow("new file") << 0;
        QTest::newRow("version-1 file") << 1;
        QTest::newRow("version-2 file") << 2;
    }
    void downloadFileRecordsAndTheOneTimeAdoption()
    {
        QFETCH(int, from);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelmora.db"));
        QMap<qint64, WatchData> before;
        if (from > 0) {
            writeVersionOneFile(path);
            SqlPeek peek(path);
            // A version-2 file is made as a version-1 file plus the index and user_version 2.
            if (from == 2) {
                QCOMPARE(peek.exec(QStringLiteral("CREATE INDEX `index_WatchData_id_season_episode` ON "
                                                  "`WatchData` (`id`, `season`, `episode`)")),
                         QString());
                QCOMPARE(peek.exec(QStringLiteral("PRAGMA user_version = 2")), QString());
            }
            before = peek.watchRows();
        }
        auto db = open(path);
        QVERIFY(db);
        auto dao = db->downloadFileDao();
        const auto mark = QCoro::waitFor(dao->mark());
        QVERIFY(mark.ok());
        // Any older file gets the upgraded mark. A file created fresh gets newDatabase.
        QCOMPARE(mark.value(), from > 0 ? DownloadFileMark::upgraded : DownloadFileMark::newDatabase);

        // Written the way the download engine writes them, nobody waiting, in the order issued.
        const DownloadFile adopted{QStringLiteral("1"), QStringLiteral("/d/a.mkv"), {1, 2, 3, 4, 5}, true, true};
        // The adopted record is saved only for older files, before the mark is cleared, all
        // without waiting.
        if (from > 0)
            dao->saveDetached(adopted);
        dao->clearMarkDetached();
        DownloadFile made{QStringLiteral("2"), QStringLiteral("/d/b.mkv"), {6, 7, 0, 8, 9}, false, false};
        dao->saveDetached(made);
        // Saving the same taskId "2" again with size 800 and complete set must leave one record
        // with these last values. That requires the detached saves to land in the order issued.
        made.identity.size = 800;
        made.complete = true;
        dao->saveDetached(made);
        // Blocks until every detached job has run, so nothing is still queued when the handles are
        // dropped.
        dao->waitForIssuedJobs();

        // Opened again: the records stay, the mark does not come back.
        db.reset();
        // Both shared handles are dropped before reopening, so the next open builds the database
        // again from the file.
        dao.reset();
        db = open(path);
        QVERIFY(db);
        dao = db->downloadFileDao();
        const auto again = QCoro::waitFor(dao->mark());
        QVERIFY(again.ok());
        // The cleared mark persists in the file and does not return on a later opening.
        QCOMPARE(again.value(), DownloadFileMark::none);
        // getAll promises no order, so records are sorted by taskId before comparing.
        const auto sorted = [](QList<DownloadFile> records) {
            std::sort(records.begin(), records.end(),
                      [](const DownloadFile &a, const DownloadFile &b) { return a.taskId < b.taskId; });
            return records;
        };
        auto all = QCoro::waitFor(dao->getAll());
        QVERIFY(all.ok());
        const QList<DownloadFile> both{adopted, made};
        QCOMPARE(sorted(all.value()), from > 0 ? both : QList<DownloadFile>{made});
        QVERIFY(QCoro::waitFor(dao->deleteByTaskId(QStringLiteral("2"))).ok());
        all = QCoro::waitFor(dao->getAll());
        QVERIFY(all.ok());
        // One record at most is left, so no sorting is needed.
        QCOMPARE(all.value(), from > 0 ? QList<DownloadFile>{adopted} : QList<DownloadFile>());

        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), ZelmoraDB::version);
        // Upgrading through to the current version leaves the watch rows exactly as they were.
        QCOMPARE(peek.watchRows(), before);
    }

    // An upgrade that cannot complete leaves the file as it was, at version 1 with its rows; the
    // next opening tries again.
    void failedUpgradeLeavesVersionOneFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelmora.db"));
        writeVersionOneFile(path);
        QMap<qint64, WatchData> before;
        {
            SqlPeek peek(path);
            before = peek.watchRows();
            // A table holding the index's name makes creating the index fail.
            QCOMPARE(peek.exec(QStringLiteral(
                         "CREATE TABLE index_WatchData_id_season_episode (x INTEGER)")),
                     QString());
        }
        // Creating the index hits the table's name, so the build must report failure.
        const auto failed = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
        QVERIFY(!failed.ok());
        {
            SqlPeek peek(path);
            // The version stays at 1 and no index is left, so the upgrade's steps are undone
            // together rather than left half done.
            QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
            QCOMPARE(peek.watchRows(), before);
            QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                               "type='index' AND name NOT LIKE 'sqlite_autoindex%'"))
                         .toInt(),
                     0);
            // Once the blocking table is dropped, the same file must upgrade on the next opening.
            QCOMPARE(peek.exec(QStringLiteral("DROP TABLE index_WatchData_id_season_episode")),
                     QString());
        }
        QVERIFY(open(path));
        SqlPeek peek(path);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), ZelmoraDB::version);
        // The retried upgrade reaches the current version and keeps the original rows.
        QCOMPARE(peek.watchRows(), before);
    }

    void relativeNameIsPlacedInSupportFolder()
    {
        TestHome home;
        // A relative name is placed under AppPaths::supportDir(). The file does not exist until
        // the build creates it there.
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
        // A plain file named support stands where the parent folder must be created.
        if (kind == QLatin1String("parent-file")) {
            QFile blocker(dir.filePath(QStringLiteral("support")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            path = dir.filePath(QStringLiteral("support/zelmora.db"));
        } else if (kind == QLatin1String("folder")) {
            // The database path itself is made a folder.
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' lack SQLite's header, so opening or configuring the file must
            // fail.
            file.write(QByteArray(4096, 'x'));
        }
        const auto result = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
        QVERIFY(!result.ok());
        // A failure must carry a message, not just a failed state.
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
        // The worker is given ZelmoraDB::configure as its set-up step, and the path sits under the
        // blocking file.
        DatabaseWorker worker(parent + QStringLiteral("/zelmora.db"), &ZelmoraDB::configure);
        auto noop = [](SqliteConnection &) { return DbResult<void>::success(); };
        // The first job fails because the connection cannot be opened.
        QVERIFY(!QCoro::waitFor(worker.run<void>(noop)).ok());
        QVERIFY(QFile::remove(parent));
        // After the blocking file is removed, the next job opens the connection and succeeds, so a
        // failed open is not kept.
        QVERIFY(QCoro::waitFor(worker.run<void>(noop)).ok());
    }

    void workerStartsLazilyAndRunsJobsInOrderOffTheCallerThread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lazy.db"));
        // An empty set-up step is passed. Until a job is run, the worker has no thread and no
        // file.
        DatabaseWorker worker(path, {});
        QVERIFY(!worker.isStarted());
        QVERIFY(!QFileInfo::exists(path));

        // The list is only touched inside jobs, which all run on the worker's single queue, so no
        // lock is needed. It is read back through a job for the same reason.
        auto order = std::make_shared<QList<int>>(); // touched only on the worker
        std::vector<QCoro::Task<DbResult<quintptr>>> tasks;
        for (int i = 0; i < 200; ++i) {
            tasks.push_back(worker.run<quintptr>([order, i](SqliteConnection &) {
                order->append(i);
                return DbResult<quintptr>(quintptr(QThread::currentThread()));
            }));
        }
        // Issuing run is enough to start the worker, before any task is awaited.
        QVERIFY(worker.isStarted());
        for (auto &task : tasks) {
            const auto thread = QCoro::waitFor(task);
            QVERIFY(thread.ok());
            // Each job reports the thread it ran on, which must not be the test's thread.
            QVERIFY(thread.value() != quintptr(QThread::currentThread()));
        }
        const auto last = QCoro::waitFor(worker.run<QList<int>>(
            [order](SqliteConnection &) { return DbResult<QList<int>>(*order); }));
        QVERIFY(last.ok());
        QCOMPARE(last.value().size(), 200);
        // The 200 jobs ran strictly in the order they were issued.
        for (int i = 0; i < 200; ++i)
            QCOMPARE(last.value()[i], i);
        // The file appears only once the worker has started.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QCoro::waitFor(resumedOn(&worker)), quintptr(QThread::currentThread()));
    }

    void throwingJobFailsOnlyItself()
    {
        QTemporaryDir dir;
        DatabaseWorker worker(dir.filePath(QStringLiteral("throw.db")), {});
        // The exception thrown inside the job must reach the caller as an error carrying what() as
        // its message.
        const auto failed = QCoro::waitFor(worker.run<int>([](SqliteConnection &) -> DbResult<int> {
            throw std::runtime_error("boom");
        }));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().message, QStringLiteral("boom"));
        // The worker keeps running after the throw, and the next job returns its own value.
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
            // 300 inserts are issued while the database and dao are alive. The tasks are awaited
            // only after both handles have gone out of scope.
            for (int i = 1; i <= 300; ++i)
                writes.push_back(dao->saveOrUpdate(progress(i, i * 10)));
        }
        for (auto &write : writes)
            QVERIFY(QCoro::waitFor(write).ok());
        SqlPeek peek(path);
        // All 300 rows landed, and the file passes SQLite's integrity check.
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM WatchData")).toInt(), 300);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication before running the slots, with no GUI.
QTEST_GUILESS_MAIN(TestZelmoraDb)
#include "tst_zelmora_db.moc"
