/*
 * Checks how watch progress is stored, through a TestApp built without a window whose TempDb and
 * VideoRepository feed a WatchProgressSaver. One test covers the resume-position rule on single
 * rows. The other covers save, storedRow and forget against the database. init empties local data
 * before every test, so no row carries over from one test to the next. Each asynchronous call
 * returns a QCoro task that is handed to waitOrThrow before its result is checked.
 */
#include "core/watch_progress_saver.h"
#include "data/local/temp_db.h"
#include "data/local/database/watch_dao.h"
#include "repository/video_repository.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QTest>

namespace {

// Every row belongs to title 7, the id that storedRow and forget use below, and its first field is
// left empty; only season, episode and position vary per call.
WatchData row(qint64 season, qint64 episode, qint64 timeMs)
{
    return WatchData(std::nullopt, 7, QStringLiteral("subtitle"), QStringLiteral("720p"), QStringLiteral("720x264"),
                     timeMs, 600000, season, episode, -1, -1, 0);
}

// Both tasks were started by the caller before this runs, so the two saves proceed side by side
// and are only collected here in order; ok is true only if both succeeded.
QCoro::Task<void> both(QCoro::Task<DbResult<std::optional<WatchData>>> a,
                       QCoro::Task<DbResult<std::optional<WatchData>>> b, bool *ok)
{
    const auto first = co_await std::move(a);
    const auto second = co_await std::move(b);
    *ok = first.ok() && second.ok();
}

} // namespace

class TestWatchProgressSaver : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_testApp;
    std::shared_ptr<TempDb> m_tempDb;
    std::shared_ptr<VideoRepository> m_video;

private Q_SLOTS:
    void initTestCase()
    {
        // The program's own objects, without a window; no request is made: these calls only touch
        // the database.
        m_testApp = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_testApp->ready());
        m_tempDb = m_testApp->get<TempDb>();
        m_video = m_testApp->get<VideoRepository>();
    }
    void cleanupTestCase()
    {
        // The references taken from the app are dropped before the app itself is destroyed.
        m_video.reset();
        m_tempDb.reset();
        m_testApp.reset();
    }
    void init()
    {
        // Every test starts from an empty database.
        m_testApp->beforeEach();
        m_testApp->forgetLocalData();
    }

    // A stored 120 against a 600000 ms duration is expected back as 120000 ms, read as seconds;
    // the same 120 with duration 0 comes back unchanged, and 120000 is returned as it is.
    void resumePosition_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("resumeMs");
        QTest::newRow("nothing watched") << qint64(0) << qint64(600000) << qint64(0);
        QTest::newRow("milliseconds") << qint64(120000) << qint64(600000) << qint64(120000);
        QTest::newRow("seconds of an older row") << qint64(120) << qint64(600000) << qint64(120000);
        QTest::newRow("no duration") << qint64(120) << qint64(0) << qint64(120);
    }
    void resumePosition()
    {
        QFETCH(qint64, time);
        QFETCH(qint64, duration);
        QFETCH(qint64, resumeMs);
        // Season -1, as in a film row; the duration is replaced so each data row sets its own.
        WatchData stored = row(-1, 0, time);
        stored.duration = duration;
        QCOMPARE(WatchProgressSaver::resumePositionMs(stored), resumeMs);
    }

    // Two stores of a new episode started together leave one row with the later position; the
    // read-back row carries its key, so the next store updates it; a film's row (season -1) is its own.
    void storesOneRowPerItem()
    {
        const WatchProgressSaver saver(m_video, m_tempDb);
        bool ok = false;
        // Both saves target the same new episode (title 7, season 1, episode 3), and neither is
        // awaited before the other starts.
        auto first = saver.save(row(1, 3, 1000));
        auto second = saver.save(row(1, 3, 2000));
        waitOrThrow(both(std::move(first), std::move(second), &ok));
        QVERIFY(ok);
        const auto stored = waitOrThrow(saver.storedRow(7, 1, 3));
        QVERIFY(stored.ok() && stored.value());
        QCOMPARE(stored.value()->time, qint64(2000));
        QVERIFY(stored.value()->pk);

        WatchData next = *stored.value();
        next.time = 5000;
        const auto updated = waitOrThrow(saver.save(next));
        QVERIFY(updated.ok() && updated.value());
        QCOMPARE(updated.value()->pk, stored.value()->pk);
        QCOMPARE(updated.value()->time, qint64(5000));

        // Same title, but season filmSeason makes it a separate item with a key of its own.
        const auto film = waitOrThrow(saver.save(row(WatchProgressSaver::filmSeason, 0, 9000)));
        QVERIFY(film.ok() && film.value());
        QVERIFY(film.value()->pk != stored.value()->pk);
        // Two rows wait to be sent: the episode's single row, despite three stores to it, and the
        // film's.
        const auto unsent = waitOrThrow(m_testApp->get<WatchDao>()->getUnsavedRemotelyData());
        QVERIFY(unsent.ok());
        QCOMPARE(unsent.value().size(), 2);

        // Watched: the title's rows go.
        QVERIFY(waitOrThrow(saver.forget(7)).ok());
        // A title with no row is a successful lookup holding an empty optional, not an error.
        const auto gone = waitOrThrow(saver.storedRow(7, 1, 3));
        QVERIFY(gone.ok() && !gone.value());
    }
};

QTEST_GUILESS_MAIN(TestWatchProgressSaver)
#include "tst_watch_progress_saver.moc"
