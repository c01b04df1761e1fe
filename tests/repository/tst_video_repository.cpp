/*
 * Exercises VideoRepository against a new SQLite file for each test and a shared fake HTTP
 * service. The areas covered are the home-section list kept in TempDb, the local watch-progress
 * rows, and play-status uploads and their replay. initTestCase starts the fake once. init resets
 * it, marks the session logged in with a token, builds a database file and wires the repository to
 * that database's DAOs. Each test drives the repository through waitOrThrow. It checks results in
 * two ways: by reading the database file directly with SqlPeek, and by reading the fake's request
 * log through uploads(). cleanup releases the repository before the database it was built over.
 */
#include "repository/video_repository.h"

#include "data/local/database/db_test_support.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/database/zelmora_db.h"
#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a progress row with no primary key and fixed subtitle and quality fields, so only title
// id, season, episode, position, duration and updatedAt differ between the rows a test stores;
// updatedAt defaults to 0.
WatchData watchRow(qint64 id, qint64 season, qint64 episode, qint64 time, qint64 duration, qint64 updatedAt = 0)
{
    return WatchData(std::nullopt, id, QStringLiteral("subtitle"), QStringLiteral("1080p"), QStringLiteral("1080x265"),
                     time, duration, season, episode, 1, 2, updatedAt);
}

// "post_id=…&season_id=…" of every play-status upload the fake received, in order.
QStringList uploads(const QJsonArray &log)
{
    // Keeps only the requests to the play-status path, in the order the fake received them, as
    // their form bodies.
    return FakeService::sentForms(log, QStringLiteral("/api/save-play-status-data"));
}

} // namespace

// Every test starts from an empty, freshly numbered database file and a reset fake, so rows and
// request logs never carry over between tests or data rows.
class TestVideoRepository : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    // Holds every database file of the run; it lives for the whole test case, so earlier files
    // stay on disk next to later ones.
    QTemporaryDir m_dir;
    // Incremented before each use, so the files are named zelmora-1.db, zelmora-2.db and so on,
    // and no test opens a file an earlier one filled.
    int m_dbCount = 0;
    QString m_path;
    // Started once in initTestCase and shared by all tests; init resets its state before each one.
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<ZelmoraDB> m_db;
    std::shared_ptr<TempDb> m_tempDb;
    // Rebuilt in init over m_db's DAOs, so rows written by store() and rows written by the
    // repository land in the same tables.
    std::unique_ptr<VideoRepository> m_repository;

    // Every row of WatchData by title id, season and episode: "id/season/episode sent".
    QStringList unsentState()
    {
        // Opens the file by its path, separately from the repository, so the check reads what the
        // file holds rather than what the repository returns.
        SqlPeek peek(m_path);
        QStringList out;
        // watchRows is a QMap keyed by primary key, so rows come out in ascending key order; the
        // expected lists in these tests therefore follow insertion order.
        for (const WatchData &row : peek.watchRows())
            out.append(QStringLiteral("%1/%2/%3 %4")
                           .arg(row.id)
                           .arg(row.season)
                           .arg(row.episode)
                           .arg(row.isSavedRemotely ? QStringLiteral("sent") : QStringLiteral("unsent")));
        return out;
    }

    // Writes through the DAO, not the repository, so the row keeps the updatedAt it was given. A
    // failed check here returns only from this helper but is still recorded against the running
    // test.
    void store(const WatchData &row) { QVERIFY(waitOrThrow(m_db->watchDao()->saveOrUpdate(row)).ok()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<FakeService>();
        // All later tests depend on the fake listening; the test case stops here if it is not.
        QVERIFY(m_service->isRunning());
    }

    void init()
    {
        m_service->reset();
        // Forces ConnectionChecker to report online whatever the machine's network is; the
        // "offline" replay row switches this to true.
        ConnectionChecker::setOfflineOverride(false);
        m_service->useAsApi();
        m_tempDb = std::make_shared<TempDb>();
        // The token and the logged-in flag are read when requests are made; the "signed out"
        // replay row clears the flag again.
        m_tempDb->apiKey = QStringLiteral("test-token");
        m_tempDb->isLoggedIn.set(true);
        m_path = m_dir.filePath(QStringLiteral("zelmora-%1.db").arg(++m_dbCount));
        // Builds the schema synchronously. On failure, the builder's message is shown in the test
        // log.
        auto built = waitOrThrow(ZelmoraDB::databaseBuilder(m_path).build());
        QVERIFY2(built.ok(), qPrintable(built.error().message));
        m_db = built.value();
        // NetworkHelper is given the TempDb so requests use its token and logged-in state; every
        // DAO comes from the same database object.
        m_repository = std::make_unique<VideoRepository>(
            std::make_shared<VideoApiService>(std::make_shared<NetworkHelper>(m_tempDb)), m_db->watchDao(),
            m_db->watchedEpisodeDao(), m_db->watchedMovieDao(), m_db->watchingEpisodeDao(), m_tempDb);
    }

    void cleanup()
    {
        // The repository holds DAOs of m_db, so it is released first, then the database.
        m_repository.reset();
        m_db.reset();
    }

    void cleanupTestCase()
    {
        // nullopt removes the override, so the real connectivity check applies to anything run
        // after the test case.
        ConnectionChecker::setOfflineOverride(std::nullopt);
    }

    // --- home sections ---------------------------------------------------------------------------

    void homeSectionsAreKeptBeforeTheAnswer()
    {
        // -1 distinguishes "listener never called" from a call with an empty list.
        qsizetype seen = -1;
        // The listener is attached before the call, so the comparison below proves TempDb already
        // held the list by the time the result came back.
        const int handle = m_tempDb->homeSections.listen([&seen](const HomeSectionList &list) { seen = list.size(); });
        const auto state = waitOrThrow(m_repository->getHomeSections());
        // The lambda captures a local by reference, so it must be detached before this function
        // returns.
        m_tempDb->homeSections.unlisten(handle);
        QVERIFY2(state.isSuccess(), qPrintable(state.message));
        QVERIFY(state.data);
        QCOMPARE(seen, state.data->size());
        QCOMPARE(m_tempDb->homeSections.value(), *state.data);
        // Display order: the last slider, the notices, the genres, then the rest as sent.
        QCOMPARE(m_tempDb->homeSections.value().first()->kind(), HomeSection::Kind::slider);
        QCOMPARE(m_tempDb->homeSections.value().at(1)->kind(), HomeSection::Kind::notices);
        QCOMPARE(m_tempDb->homeSections.value().at(2)->kind(), HomeSection::Kind::genres);
    }

    // Three failures: a JSON refusal with a message, a success whose result has a name given as a
    // number, and an HTTP 500 with a plain body.
    void homeSectionsFailureKeepsTheOldList_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("refused") << QJsonObject{{QStringLiteral("status"), 200},
                                                {QStringLiteral("json"),
                                                 QJsonObject{{QStringLiteral("status"), false},
                                                             {QStringLiteral("message"), QStringLiteral("no")}}}};
        QTest::newRow("unreadable") << QJsonObject{
            {QStringLiteral("status"), 200},
            {QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true},
                                                 {QStringLiteral("result"),
                                                  QJsonArray{QJsonObject{{QStringLiteral("name"), 1}}}}}}};
        QTest::newRow("server error") << QJsonObject{{QStringLiteral("status"), 500},
                                                     {QStringLiteral("body"), QStringLiteral("down")}};
    }

    void homeSectionsFailureKeepsTheOldList()
    {
        QFETCH(QJsonObject, answer);
        // A list that is recognisably not the service's answer, so any overwrite would show up in
        // the final comparison.
        const HomeSectionList before{std::make_shared<GenresSection>()};
        m_tempDb->homeSections.set(before);
        // Scripts only the next getHomeSections call, so each data row fails exactly once.
        m_service->failNext(QStringLiteral("getHomeSections"), answer);
        const auto state = waitOrThrow(m_repository->getHomeSections());
        QVERIFY(state.isError());
        // All three failure shapes must still give the caller some text to show.
        QVERIFY(!state.message.isEmpty());
        QCOMPARE(m_tempDb->homeSections.value(), before);
    }

    // --- local progress ----------------------------------------------------------------------------

    void saveWatchDataKeepsOneRowPerKey()
    {
        // Three rows share the key 7/1/2 with updatedAt 100, 300 and 200; the one stored second is
        // the newest.
        store(watchRow(7, 1, 2, 1000, 9000, 100));
        store(watchRow(7, 1, 2, 2000, 9000, 300)); // the newest
        store(watchRow(7, 1, 2, 3000, 9000, 200));
        // Same title and season but episode 3, a different key; it must come through untouched.
        store(watchRow(7, 1, 3, 4000, 9000, 400)); // another episode, left alone
        const QMap<qint64, WatchData> before = SqlPeek(m_path).watchRows();
        // Keys ascend with insertion, so index 1 is the pk of the row with updatedAt 300.
        const qint64 newest = before.keys().at(1);

        // No pk and updatedAt 0; the repository must find the stored row itself and stamp the
        // time.
        WatchData given = watchRow(7, 1, 2, 5000, 9500);
        given.isSavedRemotely = true;
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        const auto result = waitOrThrow(m_repository->saveWatchData(given));
        QVERIFY(result.ok());
        // The stamp is written back into the caller's object, and it falls between the moments
        // before and after the call.
        QVERIFY(given.updatedAt >= start && given.updatedAt <= QDateTime::currentMSecsSinceEpoch());

        const QMap<qint64, WatchData> after = SqlPeek(m_path).watchRows();
        // The three 7/1/2 rows collapse into one; with the episode-3 row that makes two.
        QCOMPARE(after.size(), 2);
        WatchData expected = given;
        // The survivor keeps the pk of the newest row (updatedAt 300), not of the first or last
        // stored, and takes all other fields from the given row, including isSavedRemotely.
        expected.pk = newest;
        QCOMPARE(after.value(newest), expected);
        // Index 3 is the episode-3 row, compared field by field with its state before the save.
        QCOMPARE(after.value(before.keys().at(3)), before.value(before.keys().at(3)));
    }

    void saveWatchDataInsertsWhenNothingIsStored()
    {
        store(watchRow(1, 0, 0, 1000, 9000, 100));
        const qint64 other = SqlPeek(m_path).watchRows().firstKey();

        WatchData fresh = watchRow(2, 0, 0, 3000, 9000);
        // Title 2 has no stored row, so the save inserts one.
        QVERIFY(waitOrThrow(m_repository->saveWatchData(fresh)).ok());
        QCOMPARE(SqlPeek(m_path).watchRows().size(), 2);

        // A new key whose row carries the pk of another key's row replaces that row.
        WatchData stray = watchRow(3, 0, 0, 4000, 9000);
        // Title 3 has no stored row either, but the given pk belongs to title 1's row.
        stray.pk = other;
        QVERIFY(waitOrThrow(m_repository->saveWatchData(stray)).ok());
        const QMap<qint64, WatchData> rows = SqlPeek(m_path).watchRows();
        QCOMPARE(rows.size(), 2);
        // That row is overwritten with title 3's data; the count stays at 2 and title 1 is no
        // longer stored.
        QCOMPARE(rows.value(other), stray);
    }

    void latestWatchDataSkipsRowsWithoutPosition()
    {
        // Position 0 with updatedAt 500.
        store(watchRow(9, 0, 0, 0, 9000, 500));
        auto none = waitOrThrow(m_repository->getLatestWatchData(9));
        QVERIFY(none.ok());
        // The call succeeds but returns nothing, because the only row has no position.
        QVERIFY(!none.value());

        // Older (updatedAt 100) but with a position, so it is chosen over the newer zero-position
        // row.
        store(watchRow(9, 0, 1, 700, 9000, 100));
        auto found = waitOrThrow(m_repository->getLatestWatchData(9));
        QVERIFY(found.ok() && found.value());
        QCOMPARE(found.value()->episode, 1);

        // An exact key lookup does not apply the position rule and returns the zero-position row.
        auto exact = waitOrThrow(m_repository->getWatchData(9, 0, 0));
        QVERIFY(exact.ok() && exact.value());
        QCOMPARE(exact.value()->time, 0);

        // Deleting by title id removes both rows of title 9, whatever their season and episode.
        QVERIFY(waitOrThrow(m_repository->deleteWatchDataWithId(9)).ok());
        QVERIFY(SqlPeek(m_path).watchRows().isEmpty());
    }

    void databaseErrorsReachTheCaller()
    {
        // exec returns an empty string when the statement succeeds. Without the table, both a
        // write and a read must come back as not ok.
        QCOMPARE(SqlPeek(m_path).exec(QStringLiteral("DROP TABLE WatchData")), QString());
        WatchData row = watchRow(1, 0, 0, 1000, 9000);
        QVERIFY(!waitOrThrow(m_repository->saveWatchData(row)).ok());
        QVERIFY(!waitOrThrow(m_repository->getLatestWatchData(1)).ok());
    }

    void watchingEpisodeUpsert()
    {
        // Saved without a pk; the lookup below shows one was assigned.
        QVERIFY(waitOrThrow(m_repository->saveWatchingEpisode(
                                WatchingEpisode(std::nullopt, 4, 1, 2, 1000, 9000, QStringLiteral("dubbed"))))
                    .ok());
        auto first = waitOrThrow(m_repository->getWatchingEpisode(4, 1, 2));
        QVERIFY(first.ok() && first.value() && first.value()->pk);
        const qint64 pk = *first.value()->pk;

        // Same title, season and episode, no pk: the save must update the existing row, not add a
        // second one.
        QVERIFY(waitOrThrow(m_repository->saveWatchingEpisode(
                                WatchingEpisode(std::nullopt, 4, 1, 2, 5000, 9100, QStringLiteral("subtitle"))))
                    .ok());
        auto second = waitOrThrow(m_repository->getWatchingEpisode(4, 1, 2));
        QVERIFY(second.ok() && second.value());
        // The pk of the first save stays, while time, duration and type come from the second.
        QCOMPARE(*second.value(), WatchingEpisode(pk, 4, 1, 2, 5000, 9100, QStringLiteral("subtitle")));
        QCOMPARE(SqlPeek(m_path).value(QStringLiteral("SELECT COUNT(*) FROM WatchingEpisode")).toInt(), 1);

        WatchingEpisode moved = *second.value();
        moved.time = 7000;
        // Updates the row found by lookup, which carries its pk.
        QVERIFY(waitOrThrow(m_repository->updateWatchingEpisode(moved)).ok());
        QCOMPARE(waitOrThrow(m_repository->getWatchingEpisode(4, 1, 2)).value()->time, 7000);

        QVERIFY(waitOrThrow(m_repository->deleteWatchingEpisode(moved)).ok());
        // After deletion, the lookup succeeds with an empty result.
        QVERIFY(!waitOrThrow(m_repository->getWatchingEpisode(4, 1, 2)).value());
    }

    void watchedRowsAreStampedAndReplaced()
    {
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // The time passed in the constructor is 1.
        QVERIFY(waitOrThrow(m_repository->saveWatchedEpisode(
                                WatchedEpisode(std::nullopt, 4, 0, 3, QStringLiteral("subtitle"), 1)))
                    .ok());
        auto episodes = waitOrThrow(m_repository->getWatchedEpisodes(4));
        QVERIFY(episodes.ok());
        QCOMPARE(episodes.value().size(), 1);
        // The stored time is at least the moment before the save, so the repository replaces the
        // given time with the time of saving.
        QVERIFY(episodes.value().first().time >= start);
        QCOMPARE(episodes.value().first().episode, 3);

        QVERIFY(waitOrThrow(m_repository->saveWatchedMovie(WatchedMovie(4, 10))).ok());
        // A second movie save for id 4 replaces the first, and the given times 10 and 20 are
        // stored as passed.
        QVERIFY(waitOrThrow(m_repository->saveWatchedMovie(WatchedMovie(4, 20))).ok());
        SqlPeek peek(m_path);
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM WatchedMovie")).toInt(), 1);
        QCOMPARE(peek.value(QStringLiteral("SELECT time FROM WatchedMovie WHERE id = 4")).toLongLong(), 20);
    }

    // --- upload and replay of progress ---------------------------------------------------------------

    void liveUploadCountsFromOne()
    {
        // Season 0, episode 4 is sent as season_id=1 and episode_id=5; time and duration pass
        // through unchanged.
        waitOrThrow(m_repository->saveWatchStatusRemotely(101, 0, 4, 61, 300));
        // A film has season and episode -1, sent as 0 and 0.
        waitOrThrow(m_repository->saveWatchStatusRemotely(102, -1, -1, 125, 5400));
        QCOMPARE(uploads(m_service->requests()),
                 (QStringList{QStringLiteral("post_id=101&season_id=1&episode_id=5&current_time=61&duration=300"),
                              QStringLiteral("post_id=102&season_id=0&episode_id=0&current_time=125&duration=5400")}));
    }

    // Rows go out one after the other, numbered from 1 like the live upload, seconds cut down
    // from milliseconds; only rows the service accepted are marked sent.
    void replaySendsUnsentRows()
    {
        // Milliseconds are truncated to seconds: 61999 becomes 61 and 300500 becomes 300.
        store(watchRow(101, -1, -1, 61999, 300500, 10));  // a film
        // The fake refuses this title id; the next row must still be sent.
        store(watchRow(999, -1, -1, 5000, 6000000, 20));  // unknown title: refused
        // 125000 ms becomes 125 s, 2700000 becomes 2700, and 0/4 is sent as 1/5.
        store(watchRow(104, 0, 4, 125000, 2700000, 30));  // season 1, episode 5
        WatchData sent = watchRow(102, -1, -1, 9000, 9000, 40);
        sent.isSavedRemotely = true;
        // Already marked as sent, so replay must skip it.
        store(sent);

        waitOrThrow(m_repository->saveUnsavedRemotelyData());

        QCOMPARE(uploads(m_service->requests()),
                 (QStringList{QStringLiteral("post_id=101&season_id=0&episode_id=0&current_time=61&duration=300"),
                              QStringLiteral("post_id=999&season_id=0&episode_id=0&current_time=5&duration=6000"),
                              QStringLiteral("post_id=104&season_id=1&episode_id=5&current_time=125&duration=2700")}));
        // Only the refused row stays unsent; rows are listed in pk order, so the row that was
        // already sent comes last.
        QCOMPARE(unsentState(), (QStringList{QStringLiteral("101/-1/-1 sent"), QStringLiteral("999/-1/-1 unsent"),
                                             QStringLiteral("104/0/4 sent"), QStringLiteral("102/-1/-1 sent")}));

        // The refused row is offered again next time, and only it.
        m_service->clearRequests();
        waitOrThrow(m_repository->saveUnsavedRemotelyData());
        QCOMPARE(uploads(m_service->requests()).size(), 1);
    }

    // Three situations where nothing should reach the fake, and two where each request reaches it
    // and fails.
    void replayKeepsRowsWhenNothingIsAccepted_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("signed out") << QStringLiteral("signed out");
        QTest::newRow("offline") << QStringLiteral("offline");
        QTest::newRow("unreachable") << QStringLiteral("unreachable");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("server error") << QStringLiteral("server error");
    }

    void replayKeepsRowsWhenNothingIsAccepted()
    {
        QFETCH(QString, situation);
        store(watchRow(101, -1, -1, 61999, 300500, 10));
        store(watchRow(104, 0, 4, 125000, 2700000, 30));

        // Listening and then closing gives a local port that is known to have no listener.
        QTcpServer closed;
        if (situation == QStringLiteral("signed out")) {
            m_tempDb->isLoggedIn.set(false);
        } else if (situation == QStringLiteral("offline")) {
            ConnectionChecker::setOfflineOverride(true);
        } else if (situation == QStringLiteral("unreachable")) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            // Requests go to the closed port, so they fail without ever reaching the fake.
            UrlHelper::baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
        } else {
            QJsonObject answer{{QStringLiteral("times"), -1}};
            if (situation == QStringLiteral("refused")) {
                answer.insert(QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), false},
                                                                  {QStringLiteral("message"), QStringLiteral("no")}});
            } else {
                answer.insert(QStringLiteral("status"), 500);
                answer.insert(QStringLiteral("body"), QStringLiteral("down"));
            }
            // Both rows reach the fake and both stay unsent, so the scripted failure covers each
            // of the two requests.
            m_service->failNext(QStringLiteral("savePlayStatus"), answer);
        }

        waitOrThrow(m_repository->saveUnsavedRemotelyData());

        // Signed out, offline and unreachable log no upload; refused and server error log one
        // upload per stored row.
        const int expectedRequests = situation == QStringLiteral("refused") || situation == QStringLiteral("server error") ? 2 : 0;
        QCOMPARE(uploads(m_service->requests()).size(), expectedRequests);
        // Neither row may be marked sent in any of the five situations.
        QCOMPARE(unsentState(), (QStringList{QStringLiteral("101/-1/-1 unsent"), QStringLiteral("104/0/4 unsent")}));
    }
};

// Runs the tests with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestVideoRepository)
#include "tst_video_repository.moc"
