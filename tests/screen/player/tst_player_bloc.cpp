/*
 * Runs PlayerBloc events against a test app's real preferences file and database. The subtitle and
 * speed defaults are written through a set event and read back through a get event. Watching rows
 * are saved either as new or as updates of an existing row. Each test takes a bloc from the
 * locator over freshly cleared local data, runs one event with runHandler and reads the state
 * right after. A closed bloc is checked to ignore events added later.
 */
#include "screen/player/bloc/player_bloc.h"

#include "data/local/database/db_test_support.h"
#include "data/local/preferences_store.h"
#include "support/run_handler.h"
#include "support/test_app.h"

#include <QTest>

class TestPlayerBloc : public QObject
{
    Q_OBJECT

private:
    // One app for the whole case; init resets it between tests rather than building a new one.
    std::unique_ptr<TestApp> m_app;
    QString m_dbPath;
    std::unique_ptr<PlayerBloc> m_bloc;

    // The preferences as they are on disk.
    std::shared_ptr<PreferencesStore> reread() const
    {
        // A second store on the same file path, loaded from disk, so checks see what was written
        // and not what the app's store holds in memory.
        auto fresh = std::make_shared<PreferencesStore>(m_app->get<PreferencesStore>()->filePath());
        fresh->load();
        return fresh;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_dbPath = m_app->databasePath();
    }

    void cleanupTestCase() { m_app.reset(); }

    // Every test starts from an empty store and database, with the bloc the player's route makes.
    void init()
    {
        m_app->beforeEach();
        m_app->forgetLocalData();
        m_bloc = locator().create<PlayerBloc>();
    }

    void cleanup() { m_bloc.reset(); }

    void startsInitial() { QVERIFY(std::holds_alternative<PlayerInitial>(m_bloc->state())); }

    void defaultsFromAnEmptyStore()
    {
        runHandler(*m_bloc, PlayerGetSubDefaultsEvent{});
        const auto *success = std::get_if<PlayerGetSubDefaultsSuccess>(&m_bloc->state());
        QVERIFY(success);
        // What an empty store answers: text color 0, background 2, font 1, size 30, margin 69,
        // speed index 1.
        QCOMPARE(success->subTextColor, 0);
        QCOMPARE(success->subBgColor, 2);
        QCOMPARE(success->subFont, 1);
        QCOMPARE(success->subSize, 30);
        QCOMPARE(success->subMargin, 69);
        QCOMPARE(success->videoSpeed, 1);
    }

    void storedValuesComeBackAsStored()
    {
        PlayerSetSubDefaultsEvent set;
        set.subTextColor = 1;
        set.subBgColor = 0;
        set.subFont = 2;
        set.subSize = 44;
        set.subMargin = 120;
        set.videoSpeed = 9; // out of range values are kept; the screen clamps when it applies them
        runHandler(*m_bloc, set);
        // A set event leaves the state as it was.
        QVERIFY(std::holds_alternative<PlayerInitial>(m_bloc->state())); // setting emits nothing

        const auto disk = reread();
        QCOMPARE(disk->getInt(QStringLiteral("subtitleTextColor")), std::optional<int>(1));
        QCOMPARE(disk->getInt(QStringLiteral("subtitleBgColor")), std::optional<int>(0));
        QCOMPARE(disk->getInt(QStringLiteral("subtitleFont")), std::optional<int>(2));
        QCOMPARE(disk->getInt(QStringLiteral("subtitleSize")), std::optional<int>(44));
        QCOMPARE(disk->getInt(QStringLiteral("subtitleMargin")), std::optional<int>(120));
        QCOMPARE(disk->getInt(QStringLiteral("videoSpeed")), std::optional<int>(9));

        runHandler(*m_bloc, PlayerGetSubDefaultsEvent{});
        const auto *success = std::get_if<PlayerGetSubDefaultsSuccess>(&m_bloc->state());
        QVERIFY(success);
        // The success state compares field by field, in the order text color, background, font,
        // size, margin, speed.
        QCOMPARE(*success, (PlayerGetSubDefaultsSuccess{1, 0, 2, 44, 120, 9}));
    }

    void speedOnlyWritesTheSpeedAlone()
    {
        PlayerSetSubDefaultsEvent set;
        set.videoSpeed = 3;
        runHandler(*m_bloc, set);
        const auto disk = reread();
        QCOMPARE(disk->getInt(QStringLiteral("videoSpeed")), std::optional<int>(3));
        // Only the speed was set on the event, and none of the subtitle keys exists on disk
        // afterwards, so unset fields write nothing.
        for (const char *key : {"subtitleTextColor", "subtitleBgColor", "subtitleFont", "subtitleSize",
                                "subtitleMargin"})
            QVERIFY2(!disk->contains(QString::fromLatin1(key)), key);
    }

    void isNewOnAnExistingRowUpdatesIt()
    {
        // No key yet; the success state carries the key the stored row got.
        const WatchingEpisode first(std::nullopt, 7, 1, 2, 10000, 3000000, QStringLiteral("subtitle"));
        runHandler(*m_bloc, PlayerSaveWatchingEpisodeEvent{first, true});
        const auto *saved = std::get_if<PlayerSaveWatchingEpisodeSuccess>(&m_bloc->state());
        QVERIFY(saved);
        QVERIFY(saved->watchingEpisode.pk.has_value());
        const qint64 pk = *saved->watchingEpisode.pk;

        const WatchingEpisode again(std::nullopt, 7, 1, 2, 20000, 3000000, QStringLiteral("dubbed"));
        // The same id, season and episode are saved as new again. The existing row is updated in
        // place under its key with the new time and type, and the table still holds one row.
        runHandler(*m_bloc, PlayerSaveWatchingEpisodeEvent{again, true});
        saved = std::get_if<PlayerSaveWatchingEpisodeSuccess>(&m_bloc->state());
        QVERIFY(saved);
        QCOMPARE(saved->watchingEpisode.pk, std::optional<qint64>(pk));
        QCOMPARE(saved->watchingEpisode.time, 20000);
        QCOMPARE(saved->watchingEpisode.type, QStringLiteral("dubbed"));

        SqlPeek peek(m_dbPath);
        QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM WatchingEpisode")).toInt(), 1);
    }

    void updateWritesUnderTheRowsOwnKey()
    {
        const WatchingEpisode first(std::nullopt, 7, 0, 0, 10000, 3000000, QStringLiteral("subtitle"));
        runHandler(*m_bloc, PlayerSaveWatchingEpisodeEvent{first, true});
        // The stored row, key included, is changed and saved with isNew false; the result keeps
        // that key.
        WatchingEpisode stored = std::get<PlayerSaveWatchingEpisodeSuccess>(m_bloc->state()).watchingEpisode;
        stored.time = 55000;
        runHandler(*m_bloc, PlayerSaveWatchingEpisodeEvent{stored, false});
        const auto &saved = std::get<PlayerSaveWatchingEpisodeSuccess>(m_bloc->state()).watchingEpisode;
        QCOMPARE(saved.pk, stored.pk);
        QCOMPARE(saved.time, 55000);
    }

    void nothingIsEmittedAfterClose()
    {
        // Once closed, an added event is dropped: after the queued events run, the state is still
        // initial.
        m_bloc->close();
        m_bloc->add(PlayerGetSubDefaultsEvent{});
        runQueuedEvents();
        QVERIFY(std::holds_alternative<PlayerInitial>(m_bloc->state()));
    }
};

QTEST_GUILESS_MAIN(TestPlayerBloc)
#include "tst_player_bloc.moc"
