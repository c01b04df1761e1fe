/*
 * Drives PlayerSession against a FakeMediaEngine, a FakePlayerClock and a test app. A session
 * picks a link and quality from PlayerArgs and stored preferences, opens it on the engine, and
 * applies or offers a stored resume position. It saves progress on ten-second ticks, marks the
 * title watched and uploads at a threshold, and flushes before leaving or disposing. Time moves
 * only through the fake clock and engine events are emitted by hand, so each timed step lands
 * exactly. init builds bloc, engine and clock, makeSession joins them, and cleanup disposes.
 */
#include "screen/player/player_session.h"

#include "data/local/database/db_test_support.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"
#include "screen/player/player_choice.h"
#include "screen/player/player_seasons_chooser.h"
#include "support/fake_media_engine.h"
#include "support/fake_player_clock.h"
#include "support/fake_screen_saver.h"
#include "support/effect_log.h"
#include "support/run_handler.h"
#include "support/test_app.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// Post ids that the uploads and stored rows are checked against.
constexpr qint64 kFilmId = 101;
constexpr qint64 kSeriesId = 202;

// For height "720" and encoder "x265" this gives quality "720p", mainQuality "720p x265" and
// qualityCode "720x265". The qualityCode is what the session reports for the chosen item.
MovieInfo item(const QString &name, const QString &height, const QString &encoder, const QString &link)
{
    MovieInfo info;
    info.name = name;
    info.link = link;
    info.quality = height + QStringLiteral("p");
    info.mainQuality = height + QStringLiteral("p ") + encoder;
    info.qualityCode = height + encoder;
    info.encoder = encoder;
    return info;
}

// Three subtitled items in the order 480 x264, 720 x265, 1080 x264 (indexes 0, 1 and 2 in the
// tests), plus one dubbed 720 x264. Every item name is empty.
PostDetails film()
{
    PostDetails post;
    post.id = kFilmId;
    post.title = QString::fromUtf8("Arrival ورود");
    post.type = QStringLiteral("movie");
    MovieDownloadBox box;
    box.subtitle = {item({}, QStringLiteral("480"), QStringLiteral("x264"), QStringLiteral("https://cdn.test/film-480.mp4")),
                    item({}, QStringLiteral("720"), QStringLiteral("x265"), QStringLiteral("https://cdn.test/film-720.mp4")),
                    item({}, QStringLiteral("1080"), QStringLiteral("x264"), QStringLiteral("https://cdn.test/film-1080.mp4"))};
    box.dubbed = {item({}, QStringLiteral("720"), QStringLiteral("x264"), QStringLiteral("https://cdn.test/film-dub-720.mp4"))};
    post.moviesDlbox = box;
    return post;
}

// Episodes "1".."count" of one quality; links name season, episode, kind and height.
QualityInfo quality(int season, int count, const QString &kind, const QString &height)
{
    QualityInfo q;
    q.quality = height + QStringLiteral("p");
    q.qualityCode = height + QStringLiteral("x264");
    q.mainQuality = height + QStringLiteral("p x264");
    // Names count from 1 and the link's episode from 0. So quality(0, 3, "sub", "720") gives names
    // "1" to "3" and links s0e0-sub-720 to s0e2-sub-720, and a link names the zero-based indexes
    // the session uses.
    for (int e = 0; e < count; ++e)
        q.episodes.append(item(QString::number(e + 1), height, QStringLiteral("x264"),
                               QStringLiteral("https://cdn.test/s%1e%2-%3-%4.mp4").arg(season).arg(e).arg(kind, height)));
    return q;
}

// Three seasons. Subtitled: 3, 3 and 1 episodes (season 0 in 720 and 1080). Dubbed: 2 episodes in
// season 0, none in season 1, 1 in season 2.
PostDetails series()
{
    PostDetails post;
    post.id = kSeriesId;
    post.title = QString::fromUtf8("Dark دارک");
    post.type = QStringLiteral("series");
    QList<Season> seasons;
    Season s0;
    s0.name = QStringLiteral("1");
    // Season 0's subtitled lists: index 0 is 720, index 1 is 1080.
    s0.items.subtitle = {quality(0, 3, QStringLiteral("sub"), QStringLiteral("720")),
                         quality(0, 3, QStringLiteral("sub"), QStringLiteral("1080"))};
    s0.items.dubbed = {quality(0, 2, QStringLiteral("dub"), QStringLiteral("720"))};
    Season s1;
    s1.name = QStringLiteral("2");
    s1.items.subtitle = {quality(1, 3, QStringLiteral("sub"), QStringLiteral("720"))};
    Season s2;
    s2.name = QStringLiteral("3");
    s2.items.subtitle = {quality(2, 1, QStringLiteral("sub"), QStringLiteral("720"))};
    s2.items.dubbed = {quality(2, 1, QStringLiteral("dub"), QStringLiteral("720"))};
    seasons = {s0, s1, s2};
    post.seriesDlbox = seasons;
    return post;
}

// For a film the seasonIndex field carries the chosen quality item. A value of -1 leaves the
// choice to the stored playback preference, as filmQualityChoice shows.
PlayerArgs filmArgs(int qualityIndex = -1, bool autoResume = false)
{
    PlayerArgs args;
    args.post = film();
    args.type = MovieType::subtitle;
    args.seasonIndex = qualityIndex;
    args.episodeIndex = -1;
    args.autoResume = autoResume;
    return args;
}

// Season and episode are zero-based indexes into series().
PlayerArgs seriesArgs(int season, int episode, MovieType type = MovieType::subtitle, bool autoResume = false)
{
    PlayerArgs args;
    args.post = series();
    args.type = type;
    args.seasonIndex = season;
    args.episodeIndex = episode;
    args.autoResume = autoResume;
    return args;
}

// Engine positions, seeks and start offsets are in microseconds while the tests think in
// milliseconds; ms(1500) is 1 500 000 µs.
std::chrono::microseconds ms(qint64 value)
{
    return std::chrono::milliseconds(value);
}

} // namespace

class TestPlayerSession : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> m_testApp;
    // Points into the test app, which owns it.
    FakeService *m_service = nullptr;
    QString m_dbPath;
    std::shared_ptr<AppRepository> m_app;
    std::shared_ptr<VideoRepository> m_video;
    std::unique_ptr<PlayerBloc> m_bloc;
    std::unique_ptr<FakeMediaEngine> m_engine;
    std::shared_ptr<FakePlayerClock> m_clock;
    std::unique_ptr<PlayerSession> m_session;

    PlayerSession *makeSession(PlayerArgs args)
    {
        // Replaces any earlier session. The session gets raw pointers to the bloc and engine and
        // shares the clock, so those must outlive it, which cleanup's order keeps.
        m_session = std::make_unique<PlayerSession>(std::move(args), m_bloc.get(), m_app, m_video,
                                                    m_testApp->get<TempDb>(), m_engine.get(), nullptr, m_clock);
        return m_session.get();
    }

    // Starts the session and lets the engine report `durationMs` once the link is open.
    void startPlaying(qint64 durationMs)
    {
        // The spy exists before start, so a quick startFinished is not missed.
        QSignalSpy finished(m_session.get(), &PlayerSession::startFinished);
        m_session->start();
        QTRY_COMPARE(m_engine->opens.size(), 1);
        // With no stored row to offer, the reported duration lets the start finish and play.
        m_engine->emitDuration(ms(durationMs));
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(m_engine->calls.contains(QStringLiteral("play")));
        // Reported as playing, so what depends on playback (controls hiding, the next-episode
        // pill, keeping the display awake) sees it.
        m_engine->emitPlaying(true);
    }

    // Leaves through the back button and waits until the view is asked to close.
    void leaveAndWait()
    {
        // The log exists before leave because the Leave effect comes only after the flush, later
        // than leave returns.
        EffectLog closed(m_session.get());
        m_session->leave();
        QTRY_COMPARE(closed.count(BlocEffectKinds::Leave), 1);
    }

    // Writes a watch row straight through the repository, as an earlier visit would have left it.
    void store(WatchData row) { QVERIFY(waitOrThrow(m_video->saveWatchData(row)).ok()); }

    QList<WatchData> watchRows() const
    {
        SqlPeek peek(m_dbPath);
        return peek.watchRows().values();
    }

    int count(const char *table) const
    {
        SqlPeek peek(m_dbPath);
        return peek.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    // "post_id=…&season_id=…&episode_id=…&current_time=…&duration=…" of every upload, in order.
    QStringList uploads() const
    {
        return FakeService::sentForms(m_service->requests(), QStringLiteral("/api/save-play-status-data"));
    }

    // The expected upload form; current_time and duration are whole seconds.
    static QString upload(qint64 id, qint64 season, qint64 episode, qint64 current, qint64 duration)
    {
        return QStringLiteral("post_id=%1&season_id=%2&episode_id=%3&current_time=%4&duration=%5")
            .arg(id)
            .arg(season)
            .arg(episode)
            .arg(current)
            .arg(duration);
    }

    // Signing out clears the API key as well as the logged-in flag.
    void signIn(bool signedIn)
    {
        const auto tempDb = m_testApp->get<TempDb>();
        tempDb->apiKey = signedIn ? QStringLiteral("test-token") : QString();
        tempDb->isLoggedIn.set(signedIn);
    }

    // The view's inputs to the session and its pieces, by name.
    static std::map<QString, std::function<void(PlayerSession &, int)>> viewInputs()
    {
        // Each input uses turn so that its second use differs from the first. The seek bar goes to
        // 30 s then 60 s, the quality menu to item 1 then 0, and the subtitle size to 31 then 32.
        return {
            {QStringLiteral("play or pause"), [](PlayerSession &s, int) { s.togglePlayPause(); }},
            {QStringLiteral("forward"), [](PlayerSession &s, int) { s.forward10(); }},
            {QStringLiteral("replay"), [](PlayerSession &s, int) { s.replay10(); }},
            {QStringLiteral("seek bar"), [](PlayerSession &s, int turn) { s.seekToSeconds(30.0 * turn); }},
            {QStringLiteral("volume"), [](PlayerSession &s, int turn) { s.setVolume(20.0 * turn); }},
            {QStringLiteral("episode choice"), [](PlayerSession &s, int turn) { s.selectEpisode(0, turn, 0); }},
            {QStringLiteral("next episode"), [](PlayerSession &s, int) { s.skipNextEpisode(); }},
            {QStringLiteral("menu pauses"), [](PlayerSession &s, int) { s.menus()->pause(); }},
            {QStringLiteral("menu resumes"), [](PlayerSession &s, int) { s.menus()->resume(true); }},
            {QStringLiteral("quality"), [](PlayerSession &s, int turn) { s.menus()->chooseQuality(2 - turn, true); }},
            {QStringLiteral("audio"), [](PlayerSession &s, int turn) { s.menus()->chooseAudio(2 - turn); }},
            {QStringLiteral("subtitle"), [](PlayerSession &s, int turn) { s.menus()->chooseSubtitle(3 - turn); }},
            {QStringLiteral("subtitle file"),
             [](PlayerSession &s, int) { s.menus()->loadSubtitleFile(QStringLiteral("/tmp/subs/mine.srt")); }},
            {QStringLiteral("speed menu"), [](PlayerSession &s, int turn) { s.menus()->chooseSpeedRow(3 + turn); }},
            {QStringLiteral("stored speed"), [](PlayerSession &s, int turn) { s.settings()->chooseSpeed(2 + turn); }},
            {QStringLiteral("subtitle size"), [](PlayerSession &s, int turn) { s.settings()->chooseSize(30 + turn); }},
            {QStringLiteral("lock"), [](PlayerSession &s, int) { s.controls()->changeLockState(); }},
            {QStringLiteral("fit mode"), [](PlayerSession &s, int) { s.controls()->cycleAspectRatio(); }},
            {QStringLiteral("full screen"), [](PlayerSession &s, int) { s.controls()->toggleFullScreen(); }},
        };
    }

    // What the view's input can change: the engine's calls and values, and what the view shows.
    QString inputSnapshot() const
    {
        // Every value here is something one of the view inputs can change, so a changed snapshot
        // shows an input had an effect.
        const PlayerControls *controls = m_session->controls();
        const PlayerSettings *settings = m_session->settings();
        return QStringList{m_engine->calls.join(QLatin1Char(',')),
                           QString::number(m_engine->opens.size()),
                           QString::number(m_engine->seeks.size()),
                           QString::number(m_engine->subtitlesAdded.size()),
                           QString::number(m_engine->volume()),
                           QString::number(m_engine->rate()),
                           m_engine->currentAudioTrack(),
                           m_engine->currentSubtitleTrack(),
                           QString::number(int(m_engine->fitMode)),
                           QString::number(m_session->volume()),
                           QString::number(m_session->rate()),
                           QString::number(m_session->episodeIndex()),
                           QString::number(m_session->qualityIndex()),
                           QString::number(controls->locked()),
                           QString::number(controls->fullScreen()),
                           controls->aspectLabel(),
                           controls->seekLabel(),
                           QString::number(settings->speedIndex()),
                           QString::number(settings->style().size)}
            .join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_testApp = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_testApp->ready());
        m_service = &m_testApp->service();
        m_dbPath = m_testApp->databasePath();
        m_app = m_testApp->get<AppRepository>();
        m_video = m_testApp->get<VideoRepository>();
    }

    void cleanupTestCase()
    {
        // Every test signs in during init; the case signs out before its shared app goes.
        signIn(false);
        m_video.reset();
        m_app.reset();
        m_testApp.reset();
    }

    void init()
    {
        // Every test starts from an empty store and database, with the bloc the player's route makes.
        m_testApp->beforeEach();
        m_testApp->forgetLocalData();
        // Tests run signed in unless they sign out themselves.
        signIn(true);
        m_bloc = locator().create<PlayerBloc>();
        m_engine = std::make_unique<FakeMediaEngine>();
        m_clock = std::make_shared<FakePlayerClock>();
    }

    void cleanup()
    {
        // The disposal's flush may still upload; let it end before the next test.
        if (m_session) {
            m_session->dispose();
            QTRY_VERIFY(m_engine->disposed);
        }
        // The session goes first, since it holds raw pointers to the engine and the bloc.
        m_session.reset();
        m_engine.reset();
        m_bloc.reset();
    }

    // --- start, link and quality ------------------------------------------------------------------

    void filmQualityChoice_data()
    {
        // preference is the stored playback quality setting; argsIndex is the item chosen in
        // PlayerArgs, -1 for none.
        QTest::addColumn<int>("preference");
        QTest::addColumn<int>("argsIndex");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("code");
        // Items: 480 x264, 720 x265, 1080 x264.
        QTest::newRow("default order picks 1080 x264") << 3 << -1 << QStringLiteral("https://cdn.test/film-1080.mp4")
                                                       << QStringLiteral("1080x264");
        QTest::newRow("480 first") << 2 << -1 << QStringLiteral("https://cdn.test/film-480.mp4")
                                   << QStringLiteral("480x264");
        // A chosen item wins: preference 2 alone would open 480, but item 1 opens 720 x265.
        QTest::newRow("chosen item 1 wins over the preference")
            << 2 << 1 << QStringLiteral("https://cdn.test/film-720.mp4") << QStringLiteral("720x265");
        QTest::newRow("chosen item 2") << 3 << 2 << QStringLiteral("https://cdn.test/film-1080.mp4")
                                       << QStringLiteral("1080x264");
    }

    void filmQualityChoice()
    {
        QFETCH(int, preference);
        QFETCH(int, argsIndex);
        QFETCH(QString, link);
        QFETCH(QString, code);
        // Stored before the session exists, since the choice is made at start.
        waitOrThrow(m_app->setDefaultPlaybackQuality(preference));
        makeSession(filmArgs(argsIndex));
        startPlaying(6000000);
        QCOMPARE(m_engine->opens.first().address, QUrl(link));
        // Opened paused at 0; play is a separate call once the start finishes.
        QCOMPARE(m_engine->opens.first().play, false);
        QCOMPARE(m_engine->opens.first().start, 0us);
        QCOMPARE(m_session->qualityCode(), code);
        // Starting a film adds one WatchedMovie row.
        QCOMPARE(count("WatchedMovie"), 1);
    }

    void seriesLinkFollowsTheEpisodeAndType()
    {
        waitOrThrow(m_app->setDefaultPlaybackQuality(1)); // 1080 first
        // Season 0, episode index 2. With 1080 preferred the link is s0e2-sub-1080, and the header
        // shows the season and episode counted from 1.
        makeSession(seriesArgs(0, 2));
        startPlaying(3000000);
        QCOMPARE(m_engine->opens.first().address, QUrl(QStringLiteral("https://cdn.test/s0e2-sub-1080.mp4")));
        QCOMPARE(m_session->qualityIndex(), 1);
        QCOMPARE(m_session->qualityCode(), QStringLiteral("1080x264"));
        QCOMPARE(m_session->displaySubtitle(), QString::fromUtf8("فصل 1 - قسمت 3"));
        // The header keeps only the Latin part of the title.
        QCOMPARE(m_session->displayTitle(), QStringLiteral("Dark"));
    }

    void playsAfterThirtySecondsWithoutADuration()
    {
        makeSession(filmArgs());
        QSignalSpy finished(m_session.get(), &PlayerSession::startFinished);
        m_session->start();
        QTRY_COMPARE(m_engine->opens.size(), 1);
        // Without a duration the start waits 30 s for one: 29 999 ms is not enough, and one more
        // millisecond plays.
        m_clock->advance(29999ms);
        // Lets anything the clock step queued run before asserting that nothing finished.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!m_engine->calls.contains(QStringLiteral("play")));
        m_clock->advance(1ms);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(m_engine->calls.contains(QStringLiteral("play")));
    }

    void sameQualityOnlyResumes()
    {
        makeSession(filmArgs(1));
        startPlaying(6000000);
        m_engine->calls.clear();
        // Choosing the quality already open, while playing, reopens nothing and only plays.
        waitOrThrow(m_session->onQualityChosen(1, true));
        QCOMPARE(m_engine->opens.size(), 1);
        QCOMPARE(m_engine->calls, QStringList{QStringLiteral("play")});
    }

    void qualitySwitch_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<bool>("wasPlaying");
        // Position 0 needs no seek, while at 120 s the new item must seek back. A paused player
        // stays paused after the switch.
        QTest::newRow("at 00:00 no seek") << qint64(0) << true;
        QTest::newRow("at 02:00 seeks back") << qint64(120000) << true;
        QTest::newRow("paused stays paused") << qint64(120000) << false;
    }

    void qualitySwitch()
    {
        QFETCH(qint64, positionMs);
        QFETCH(bool, wasPlaying);
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(positionMs));
        // A rate set before the switch, to check that it survives the reopen.
        m_engine->setRate(1.5);
        m_engine->calls.clear();

        // The switch task is kept and awaited later, so what it does before it waits can be
        // checked.
        auto task = m_session->onQualityChosen(2, wasPlaying);
        QCOMPARE(m_engine->opens.size(), 2);
        QCOMPARE(m_engine->opens.last().address, QUrl(QStringLiteral("https://cdn.test/film-1080.mp4")));
        // The new item opens at the old position, paused.
        QCOMPARE(m_engine->opens.last().start, ms(positionMs));
        QCOMPARE(m_engine->opens.last().play, false);
        QCOMPARE(m_session->qualityCode(), QStringLiteral("1080x264"));
        // At a non-zero position the switch waits for the new stream's duration before seeking; at
        // 0 it has nothing to wait for.
        if (positionMs > 0)
            m_engine->emitDuration(ms(6000000));
        waitOrThrow(std::move(task));

        if (positionMs > 0) {
            // One seek, to the same position, after the duration arrived; the seek label shows 120
            // 000 ms as 02:00.
            QCOMPARE(m_engine->seeks, QList<std::chrono::microseconds>{ms(positionMs)});
            QCOMPARE(m_session->controls()->seekLabel(), QStringLiteral("02:00"));
        } else {
            QVERIFY(m_engine->seeks.isEmpty());
        }
        QCOMPARE(m_engine->rate(), 1.5);
        // Playback resumes only if it was playing when the quality was chosen.
        QCOMPARE(m_engine->calls.contains(QStringLiteral("play")), wasPlaying);
    }

    void qualitySwitchGivesUpWaitingAfterTwentySeconds()
    {
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(120000));
        auto task = m_session->onQualityChosen(2, true);
        // No duration ever comes, so after 20 s the switch stops waiting and seeks anyway.
        m_clock->advance(20s);
        waitOrThrow(std::move(task));
        QCOMPARE(m_engine->seeks, QList<std::chrono::microseconds>{ms(120000)});
    }

    // --- resume -----------------------------------------------------------------------------------

    void autoResumePosition_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("seekMs");
        // A stored time below the duration in seconds is read as seconds: 600 < 3600 gives 600 000
        // ms. 600 000 is not below 3600, so it is already milliseconds. With duration 0 nothing is
        // below it, and 5000 stays milliseconds.
        QTest::newRow("seconds below the duration in seconds") << qint64(600) << qint64(3600000) << qint64(600000);
        QTest::newRow("milliseconds") << qint64(600000) << qint64(3600000) << qint64(600000);
        QTest::newRow("no duration: milliseconds") << qint64(5000) << qint64(0) << qint64(5000);
    }

    void autoResumePosition()
    {
        QFETCH(qint64, time);
        QFETCH(qint64, duration);
        QFETCH(qint64, seekMs);
        store(WatchData(std::nullopt, kFilmId, QStringLiteral("subtitle"), QStringLiteral("720p"),
                        QStringLiteral("720x265"), time, duration, -1, -1, 0, 0, 0));
        // Auto-resume is on, so the stored position is applied without asking.
        makeSession(filmArgs(1, true));
        EffectLog offers(m_session.get());
        startPlaying(3600000);
        QCOMPARE(offers.count(BlocEffectKinds::Ask), 0);
        QCOMPARE(m_engine->seeks, QList<std::chrono::microseconds>{ms(seekMs)});
        QCOMPARE(m_session->controls()->seekLabel(), PlayerSession::formatPlayerDuration(seekMs));
        // The static conversion agrees with the seek the session made.
        QCOMPARE(PlayerSession::resumePositionFromWatchData(*m_session->savedWatchRow()), seekMs);
    }

    void resumeOffer_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("continue") << true;
        QTest::newRow("from the start, or closed outside") << false;
    }

    void resumeOffer()
    {
        QFETCH(bool, answer);
        // A series row for season 1, episode 2 at 90 s, matching the args below; without
        // auto-resume the session asks.
        store(WatchData(std::nullopt, kSeriesId, QStringLiteral("subtitle"), QStringLiteral("720p"),
                        QStringLiteral("720x264"), 90000, 3000000, 1, 2, 1, 0, 0));
        makeSession(seriesArgs(1, 2));
        EffectLog offers(m_session.get());
        QSignalSpy finished(m_session.get(), &PlayerSession::startFinished);
        m_session->start();
        QTRY_COMPARE(m_engine->opens.size(), 1);
        m_engine->emitDuration(ms(3000000));
        // The Ask effect comes after the duration, and play waits for the answer.
        QTRY_COMPARE(offers.count(BlocEffectKinds::Ask), 1);
        QVERIFY(!m_engine->calls.contains(QStringLiteral("play")));
        m_session->answerResume(answer);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(m_engine->calls.contains(QStringLiteral("play")));

        const QList<WatchData> rows = watchRows();
        QCOMPARE(rows.size(), 1);
        // Yes seeks to the stored 90 s and keeps the row. No resets the row's time to 0 but keeps
        // its duration, audio track and quality code, and forgets the saved row.
        if (answer) {
            QCOMPARE(m_engine->seeks, QList<std::chrono::microseconds>{ms(90000)});
            QCOMPARE(rows.first().time, 90000);
            QVERIFY(m_session->savedWatchRow().has_value());
        } else {
            QVERIFY(m_engine->seeks.isEmpty());
            QCOMPARE(rows.first().time, 0);
            QCOMPARE(rows.first().duration, 3000000);
            QCOMPARE(rows.first().audioTrack, 1);
            QCOMPARE(rows.first().qualityCode, QStringLiteral("720x264"));
            QVERIFY(!m_session->savedWatchRow().has_value());
        }
    }

    void leavingDuringTheOfferStopsTheStart()
    {
        store(WatchData(std::nullopt, kFilmId, QStringLiteral("subtitle"), QStringLiteral("720p"),
                        QStringLiteral("720x265"), 90000, 3000000, -1, -1, 0, 0, 0));
        makeSession(filmArgs(1));
        EffectLog offers(m_session.get());
        m_session->start();
        QTRY_COMPARE(m_engine->opens.size(), 1);
        m_engine->emitDuration(ms(3000000));
        QTRY_COMPARE(offers.count(BlocEffectKinds::Ask), 1);
        // Disposing while the question is open ends the start: no play, and the stored row keeps
        // its 90 s.
        m_session->dispose();
        QVERIFY(!m_engine->calls.contains(QStringLiteral("play")));
        QTRY_VERIFY(m_engine->disposed);
        QCOMPARE(watchRows().first().time, 90000); // the row is not reset to the start
    }

    // A step still waiting when its session goes ends at that wait: nothing of it reaches the engine
    // afterwards, whatever the engine or the clock report then.
    void waitingStepsEndWithTheSession_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("start, for the stream") << QStringLiteral("stream");
        QTest::newRow("start, for the resume answer") << QStringLiteral("resume");
        QTest::newRow("quality switch, for the stream") << QStringLiteral("quality");
    }

    void waitingStepsEndWithTheSession()
    {
        QFETCH(QString, waiting);
        // Only the resume case needs a stored row, to make the start wait for an answer.
        if (waiting == QLatin1String("resume"))
            store(WatchData(std::nullopt, kFilmId, QStringLiteral("subtitle"), QStringLiteral("720p"),
                            QStringLiteral("720x265"), 90000, 3000000, -1, -1, 0, 0, 0));
        makeSession(filmArgs(1));
        if (waiting == QLatin1String("quality")) {
            startPlaying(3000000);
            m_engine->emitPosition(ms(120000));
            // Dropped at once: the switch runs on by itself, waiting for the new stream.
            m_session->onQualityChosen(2, true);
            // The second open is the switch's new item; the switch now waits for its duration.
            QCOMPARE(m_engine->opens.size(), 2);
        } else {
            EffectLog offers(m_session.get());
            m_session->start();
            QTRY_COMPARE(m_engine->opens.size(), 1);
            if (waiting == QLatin1String("resume")) {
                m_engine->emitDuration(ms(3000000));
                QTRY_COMPARE(offers.count(BlocEffectKinds::Ask), 1);
            }
        }
        // Only calls made after this point are checked.
        m_engine->calls.clear();
        m_engine->seeks.clear();

        // Destroying rather than disposing: the destructor must still dispose the engine and end
        // the waiting step.
        m_session.reset();
        QTRY_VERIFY(m_engine->disposed);
        // What would otherwise have ended each wait: a duration, then 30 s on the clock.
        m_engine->emitDuration(ms(3000000));
        m_clock->advance(30s);
        runQueuedEvents();
        // The engine's dispose is the one call it received after the clear.
        QCOMPARE(m_engine->calls, QStringList{QStringLiteral("dispose")});
        QVERIFY(m_engine->seeks.isEmpty());
    }

    void serviceLinksAreStreamsOnly_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        // Of these links only the http and https ones with a host are opened; the rest open an
        // empty address instead.
        QTest::newRow("file address") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("relative path") << QStringLiteral("media/film.mp4") << false;
        QTest::newRow("engine protocol") << QStringLiteral("lavfi://color") << false;
        QTest::newRow("engine hook") << QStringLiteral("ytdl://cdn.test/film") << false;
        QTest::newRow("https without host") << QStringLiteral("https:///film.mp4") << false;
        QTest::newRow("http") << QStringLiteral("http://cdn.test/film.mp4") << true;
        // The scheme's case does not matter.
        QTest::newRow("https, upper-case scheme") << QStringLiteral("HTTPS://cdn.test/film.mp4") << true;
    }

    void serviceLinksAreStreamsOnly()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        const QUrl expected = opened ? QUrl(link) : QUrl();
        PlayerArgs args = filmArgs(0);
        // Replaces the link of subtitled item 0, the item filmArgs(0) opens.
        args.post.moviesDlbox->subtitle[0].link = link;
        makeSession(args);
        startPlaying(6000000);
        QCOMPARE(m_engine->opens.first().address, expected);

        // Back to it through the quality menu: the same rule.
        waitOrThrow(m_session->onQualityChosen(1, true));
        // Item 1's link is a normal https one and opens.
        QCOMPARE(m_engine->opens.last().address, QUrl(QStringLiteral("https://cdn.test/film-720.mp4")));
        waitOrThrow(m_session->onQualityChosen(0, true));
        // Returning to item 0 opens again, and the same rule gives the same address.
        QCOMPARE(m_engine->opens.size(), 3);
        QCOMPARE(m_engine->opens.last().address, expected);
    }

    // The header keeps the Latin part of a title from the service; a downloaded episode's name, made
    // with the season and episode in Persian, shows whole.
    void headerTitle_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // Outer spaces go, and for a title from the service only the Latin part stays.
        QTest::newRow("online, mixed") << false << QString::fromUtf8(" Dark دارک ") << QStringLiteral("Dark");
        QTest::newRow("online, Latin") << false << QStringLiteral("Arrival") << QStringLiteral("Arrival");
        // A downloaded file's title is shown whole, only trimmed.
        QTest::newRow("downloaded episode") << true << QString::fromUtf8("Breaking Bad - فصل 1 - قسمت 3")
                                            << QString::fromUtf8("Breaking Bad - فصل 1 - قسمت 3");
        QTest::newRow("downloaded, Persian name") << true << QString::fromUtf8(" بازی مرکب - فصل 2 - قسمت 1 ")
                                                  << QString::fromUtf8("بازی مرکب - فصل 2 - قسمت 1");
    }

    void headerTitle()
    {
        QFETCH(bool, local);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        // A local file takes the title given; for an online film the title is set on the post
        // instead.
        PlayerArgs args = local ? PlayerArgs::localFile(QStringLiteral("/downloads/e3.mkv"), {}, title) : filmArgs();
        if (!local)
            args.post.title = title;
        makeSession(args);
        QCOMPARE(m_session->displayTitle(), shown);
        // No season line for a film or a local file.
        QCOMPARE(m_session->displaySubtitle(), QString());
    }

    void localFileRecordsNothing()
    {
        // A row that would match the minimal record (title 0) is never offered.
        store(WatchData(std::nullopt, 0, QStringLiteral("subtitle"), {}, {}, 90000, 3000000, -1, 0, 0, 0, 0));
        // The local args' post has id 0, the same id as the stored row.
        makeSession(PlayerArgs::localFile(QStringLiteral("/downloads/film.mkv"), {}, QStringLiteral("Film")));
        EffectLog offers(m_session.get());
        startPlaying(3000000);
        // The path opens as a local file address.
        QCOMPARE(m_engine->opens.first().address, QUrl::fromLocalFile(QStringLiteral("/downloads/film.mkv")));
        QCOMPARE(offers.count(BlocEffectKinds::Ask), 0);
        QVERIFY(m_engine->seeks.isEmpty());
        QVERIFY(m_session->menus()->qualityLabels().isEmpty());

        // 96% of the way through, then a completion, then a leave; none of it records or uploads
        // for a local file.
        m_engine->emitPosition(ms(2900000));
        m_clock->advance(30s);
        m_engine->emitCompleted(true);
        leaveAndWait();
        QCOMPARE(watchRows().size(), 1); // only the row stored above
        QCOMPARE(count("WatchingEpisode"), 0);
        QCOMPARE(count("WatchedEpisode"), 0);
        QCOMPARE(count("WatchedMovie"), 0);
        QVERIFY(uploads().isEmpty());
    }

    // --- tracks -----------------------------------------------------------------------------------

    void defaultTracks_data()
    {
        QTest::addColumn<QList<MediaTrack>>("tracks");
        QTest::addColumn<QString>("selected");
        // Each track is built as id, title, language, default flag; the same list is given as
        // audio and as subtitles.
        const MediaTrack en{QStringLiteral("1"), QStringLiteral("English"), QStringLiteral("en"), false};
        const MediaTrack fa{QStringLiteral("2"), {}, QStringLiteral("per"), false};
        const MediaTrack def{QStringLiteral("3"), QStringLiteral("Main"), QStringLiteral("en"), true};
        // A default-flagged track wins over a Persian one. Without it, a Persian language tag
        // wins, and with neither the engine's "auto" stays.
        QTest::newRow("default flag first") << QList<MediaTrack>{en, fa, def} << QStringLiteral("3");
        QTest::newRow("else Persian") << QList<MediaTrack>{en, fa} << QStringLiteral("2");
        QTest::newRow("else untouched") << QList<MediaTrack>{en} << QStringLiteral("auto");
    }

    void defaultTracks()
    {
        QFETCH(QList<MediaTrack>, tracks);
        QFETCH(QString, selected);
        makeSession(filmArgs());
        startPlaying(3000000);
        m_engine->emitTracks(FakeMediaEngine::makeTracks(tracks, tracks));
        QCOMPARE(m_engine->currentAudioTrack(), selected);
        QCOMPARE(m_engine->currentSubtitleTrack(), selected);
        QVERIFY(m_session->tracksLoaded());
        QCOMPARE(m_session->usableAudioTracks(), tracks);
        QCOMPARE(m_session->usableSubtitleTracks().size(), tracks.size());
        // Where a track is chosen it is the last of the list; with "auto" and no default-flagged
        // track, the index is -1.
        const int expected = selected == QLatin1String("auto") ? -1 : int(tracks.size()) - 1;
        QCOMPARE(m_session->currentAudioTrackIndex(), expected);
    }

    // What is selected after each new track list: the defaults only for the item's first list; a
    // subtitle file loaded later stays shown and the user's choices stay.
    void trackChoicesAcrossLists_data()
    {
        QTest::addColumn<QString>("userAudio");    // chosen in the menu before the file, or empty
        QTest::addColumn<int>("userSubtitleRow");  // likewise, -1 for none
        QTest::addColumn<bool>("loadFile");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("subtitle");
        // Audio: 1 English (default flag), 2 Persian. Subtitles: 3 English (default flag), 4 "fas".
        QTest::newRow("first track list") << QString() << -1 << false << QStringLiteral("1") << QStringLiteral("3");
        // Audio "2" is menu row 1; subtitle row 1 is track 4, and row 2 turns subtitles off. A
        // loaded file adds a third subtitle track, expected as id 5, which is shown whatever was
        // chosen before, while an audio choice stays.
        QTest::newRow("audio choice, then a file") << QStringLiteral("2") << -1 << true << QStringLiteral("2")
                                                   << QStringLiteral("5");
        QTest::newRow("subtitle choice, then a file") << QString() << 1 << true << QStringLiteral("1")
                                                      << QStringLiteral("5");
        QTest::newRow("subtitles off, then a file") << QString() << 2 << true << QStringLiteral("1")
                                                    << QStringLiteral("5");
        QTest::newRow("file alone") << QString() << -1 << true << QStringLiteral("1") << QStringLiteral("5");
    }

    void trackChoicesAcrossLists()
    {
        QFETCH(QString, userAudio);
        QFETCH(int, userSubtitleRow);
        QFETCH(bool, loadFile);
        QFETCH(QString, audio);
        QFETCH(QString, subtitle);
        makeSession(filmArgs(0));
        startPlaying(3000000);
        m_engine->emitTracks(FakeMediaEngine::makeTracks(
            {{QStringLiteral("1"), QString(), QStringLiteral("eng"), true},
             {QStringLiteral("2"), QStringLiteral("Namava"), QStringLiteral("per"), false}},
            {{QStringLiteral("3"), QString(), QStringLiteral("eng"), true},
             {QStringLiteral("4"), QString(), QStringLiteral("fas"), false}}));
        // An item's first list gets the defaults: the default-flagged tracks, even though a
        // Persian one is there.
        QCOMPARE(m_engine->currentAudioTrack(), QStringLiteral("1"));
        QCOMPARE(m_engine->currentSubtitleTrack(), QStringLiteral("3"));
        if (!userAudio.isEmpty())
            m_session->menus()->chooseAudio(userAudio.toInt() - 1);
        if (userSubtitleRow >= 0)
            m_session->menus()->chooseSubtitle(userSubtitleRow);
        if (loadFile) {
            m_session->menus()->loadSubtitleFile(QStringLiteral("/tmp/subs/mine.srt"));
            QCOMPARE(m_session->usableSubtitleTracks().size(), 3);
            // A file's label is its name and " - ", with no language after it.
            QCOMPARE(m_session->menus()->subtitleLabels().at(2), QStringLiteral("mine.srt - "));
            QCOMPARE(m_session->menus()->subtitleSelected(), 2);
        }
        QCOMPARE(m_engine->currentAudioTrack(), audio);
        QCOMPARE(m_engine->currentSubtitleTrack(), subtitle);
    }

    // Another item (a quality or an episode switch) gets the default selection again.
    void defaultTracksForEachOpenedItem()
    {
        makeSession(filmArgs(0));
        startPlaying(3000000);
        const MediaTracks tracks = FakeMediaEngine::makeTracks(
            {{QStringLiteral("1"), QString(), QStringLiteral("eng"), false},
             {QStringLiteral("2"), QString(), QStringLiteral("fas"), false}},
            {});
        m_engine->emitTracks(tracks);
        // No default flag, so the "fas" track is picked.
        QCOMPARE(m_engine->currentAudioTrack(), QStringLiteral("2"));
        m_session->menus()->chooseAudio(0);
        QCOMPARE(m_engine->currentAudioTrack(), QStringLiteral("1"));
        // Another quality opens a new item.
        m_session->menus()->chooseQuality(1, true);
        QTRY_COMPARE(m_engine->opens.size(), 2);
        // The engine empties the list while it opens the new item, then lists its tracks.
        m_engine->emitTracks(FakeMediaEngine::makeTracks({}, {}));
        m_engine->emitTracks(tracks);
        // The new item's first real list gets the defaults again, replacing the earlier menu
        // choice.
        QCOMPARE(m_engine->currentAudioTrack(), QStringLiteral("2"));
    }

    void currentTrackIndex()
    {
        makeSession(filmArgs());
        const MediaTrack a{QStringLiteral("1"), {}, QStringLiteral("en"), false};
        const MediaTrack b{QStringLiteral("2"), {}, QStringLiteral("en"), true};
        // Started but never given a duration; only the tracks matter here.
        m_session->start();
        m_engine->emitTracks(FakeMediaEngine::makeTracks({a, b}, {}));
        m_engine->emitCurrentAudioTrack(QStringLiteral("auto"));
        // "auto" maps to the default-flagged track's index.
        QCOMPARE(m_session->currentAudioTrackIndex(), 1); // "auto": the default track
        m_engine->emitCurrentAudioTrack(QStringLiteral("1"));
        QCOMPARE(m_session->currentAudioTrackIndex(), 0);
        // "no" gives -1, and with no subtitle tracks the subtitle index is -1 as well.
        m_engine->emitCurrentAudioTrack(QStringLiteral("no"));
        QCOMPARE(m_session->currentAudioTrackIndex(), -1);
        QCOMPARE(m_session->currentSubtitleTrackIndex(), -1);
    }

    // --- next episode and episode switch ----------------------------------------------------------

    void nextEpisodePill_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("shown");
        // The pill shows while playing with 300 s or less left and a next episode. 3 600 000 − 3
        // 300 000 ms leaves 300 s; 301 s is too many, and 0 s left hides it.
        QTest::newRow("300 s left") << 0 << 0 << qint64(3300000) << true << true;
        QTest::newRow("301 s left") << 0 << 0 << qint64(3299000) << true << false;
        QTest::newRow("at the end") << 0 << 0 << qint64(3600000) << true << false;
        QTest::newRow("paused") << 0 << 0 << qint64(3300000) << false << false;
        // The season's last episode still has a next one in the following season; the last
        // season's only episode has none.
        QTest::newRow("season's last episode") << 0 << 2 << qint64(3500000) << true << true;
        QTest::newRow("last episode of the last season") << 2 << 0 << qint64(3500000) << true << false;
    }

    void nextEpisodePill()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(qint64, positionMs);
        QFETCH(bool, playing);
        QFETCH(bool, shown);
        makeSession(seriesArgs(season, episode));
        startPlaying(3600000);
        m_engine->emitPlaying(playing);
        m_engine->emitPosition(ms(positionMs));
        QCOMPARE(m_session->controls()->nextEpisodeShown(), shown);
        if (shown) {
            QVERIFY(m_session->controls()->shown());
            // Controls normally hide after 5 s of playing, but the pill keeps them shown.
            m_clock->advance(6s); // the controls stay while the pill is shown
            QVERIFY(m_session->controls()->shown());
            // Locking hides the pill.
            m_session->controls()->changeLockState();
            QVERIFY(!m_session->controls()->nextEpisodeShown());
        }
    }

    void nextEpisodeStaysInTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("next"); // "season:episode", empty for none
        QTest::addColumn<QString>("link");
        const int sub = int(MovieType::subtitle);
        const int dub = int(MovieType::dubbed);
        // type is the MovieType as an int; next is "season:episode", zero-based.
        QTest::newRow("same season") << sub << 0 << 0 << QStringLiteral("0:1")
                                     << QStringLiteral("https://cdn.test/s0e1-sub-720.mp4");
        QTest::newRow("season's end") << sub << 0 << 2 << QStringLiteral("1:0")
                                      << QStringLiteral("https://cdn.test/s1e0-sub-720.mp4");
        QTest::newRow("last of all") << sub << 2 << 0 << QString() << QString();
        // Dubbed has 2 episodes in season 0 (subtitled has 3) and none in season 1.
        QTest::newRow("dubbed season end skips a season without dubbed")
            << dub << 0 << 1 << QStringLiteral("2:0") << QStringLiteral("https://cdn.test/s2e0-dub-720.mp4");
        // No dubbed episode comes after the last season's.
        QTest::newRow("dubbed last") << dub << 2 << 0 << QString() << QString();
    }

    void nextEpisodeStaysInTheType()
    {
        QFETCH(int, type);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, next);
        QFETCH(QString, link);
        // No start here: the next episode can be skipped to with nothing open.
        makeSession(seriesArgs(season, episode, movieTypeFromIndex(type)));
        QCOMPARE(m_session->hasNextEpisode(), !next.isEmpty());
        m_session->skipToNextEpisode();
        if (next.isEmpty()) {
            QVERIFY(m_engine->opens.isEmpty());
            return;
        }
        QCOMPARE(QStringLiteral("%1:%2").arg(m_session->seasonIndex()).arg(m_session->episodeIndex()), next);
        QCOMPARE(m_session->typeIndex(), type);
        // The engine is stopped, then the next link opens already playing.
        QCOMPARE(m_engine->calls, QStringList{QStringLiteral("stop")});
        QCOMPARE(m_engine->opens.size(), 1);
        QCOMPARE(m_engine->opens.first().address, QUrl(link));
        QCOMPARE(m_engine->opens.first().play, true);
    }

    void episodeChooser_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("link"); // empty: nothing changes
        const int sub = int(MovieType::subtitle);
        const int dub = int(MovieType::dubbed);
        // Choosing what plays, or a type or season without that episode, changes nothing.
        QTest::newRow("the playing one") << 0 << 1 << sub << QString();
        QTest::newRow("same episode, other type") << 0 << 1 << dub << QStringLiteral("https://cdn.test/s0e1-dub-720.mp4");
        QTest::newRow("other episode") << 1 << 2 << sub << QStringLiteral("https://cdn.test/s1e2-sub-720.mp4");
        QTest::newRow("a type without that episode") << 0 << 2 << dub << QString();
        QTest::newRow("a season without that type") << 1 << 0 << dub << QString();
    }

    void episodeChooser()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(int, type);
        QFETCH(QString, link);
        makeSession(seriesArgs(0, 1));
        startPlaying(3600000);
        // Near the end, so the pill shows and can be seen to go.
        m_engine->emitPosition(ms(3400000));
        QVERIFY(m_session->controls()->nextEpisodeShown());
        m_engine->calls.clear();

        m_session->selectEpisode(season, episode, type);
        if (link.isEmpty()) {
            QCOMPARE(m_engine->opens.size(), 1);
            QVERIFY(m_engine->calls.isEmpty());
            QCOMPARE(m_session->seasonIndex(), 0);
            QCOMPARE(m_session->episodeIndex(), 1);
            QVERIFY(m_session->videoReady());
            return;
        }
        QCOMPARE(m_engine->opens.size(), 2);
        QCOMPARE(m_engine->opens.last().address, QUrl(link));
        QCOMPARE(m_engine->opens.last().play, true);
        QCOMPARE(m_engine->calls, QStringList{QStringLiteral("stop")});
        QCOMPARE(m_session->seasonIndex(), season);
        QCOMPARE(m_session->episodeIndex(), episode);
        QCOMPARE(m_session->typeIndex(), type);
        // A real switch resets the item's state: pill, readiness, threshold and saved row.
        QVERIFY(!m_session->controls()->nextEpisodeShown());
        QVERIFY(!m_session->videoReady());
        QVERIFY(!m_session->thresholdReached());
        QVERIFY(!m_session->savedWatchRow().has_value());
    }

    // --- watch progress ---------------------------------------------------------------------------

    void tickSavesEveryTenSeconds()
    {
        makeSession(seriesArgs(1, 2));
        startPlaying(3000000);
        // One audio track, stored as audio track 0; there are no subtitles, stored as -1.
        const MediaTrack fa{QStringLiteral("7"), {}, QStringLiteral("fa"), false};
        m_engine->emitTracks(FakeMediaEngine::makeTracks({fa}, {}));
        // A tick every 10 s saves, and at 9 999 ms none has run yet.
        m_engine->emitPosition(ms(9999));
        m_clock->advance(9999ms);
        QCoreApplication::processEvents();
        QCOMPARE(watchRows().size(), 0);

        m_clock->advance(1ms);
        QTRY_COMPARE(watchRows().size(), 1);
        WatchData row = watchRows().first();
        QCOMPARE(row.id, kSeriesId);
        QCOMPARE(row.type, QStringLiteral("subtitle"));
        QCOMPARE(row.quality, QStringLiteral("720p"));
        QCOMPARE(row.qualityCode, QStringLiteral("720x264"));
        QCOMPARE(row.time, 9999);
        QCOMPARE(row.duration, 3000000);
        QCOMPARE(row.season, 1);
        QCOMPARE(row.episode, 2);
        QCOMPARE(row.audioTrack, 0);
        QCOMPARE(row.subtitleTrack, -1);
        // Saved locally only; nothing has been uploaded for it.
        QVERIFY(!row.isSavedRemotely);
        QTRY_VERIFY(m_session->watchingEpisodeRow().has_value());
        QCOMPARE(m_session->watchingEpisodeRow()->time, 9999);

        // The next tick updates the same row instead of adding one, and the watching-episode row
        // follows.
        m_engine->emitPosition(ms(19999));
        m_clock->advance(10s);
        QTRY_COMPARE(watchRows().first().time, 19999);
        QCOMPARE(watchRows().size(), 1);
        QTRY_COMPARE(m_session->watchingEpisodeRow()->time, 19999);
        QCOMPARE(count("WatchingEpisode"), 1);
    }

    void positionZeroStoresNoRow()
    {
        makeSession(filmArgs());
        startPlaying(3000000);
        // Two ticks with no position reported: position 0 stores no row, and the leave uploads
        // nothing.
        m_clock->advance(20s);
        leaveAndWait();
        QCOMPARE(watchRows().size(), 0);
        QVERIFY(uploads().isEmpty());
    }

    void threshold_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<bool>("reached");
        // The threshold is 80% of the duration: 4 800 000 of 6 000 000 ms reaches it, and one
        // millisecond less does not.
        QTest::newRow("80:00 of 100:00") << qint64(4800000) << true;
        QTest::newRow("79:59.999") << qint64(4799999) << false;
    }

    void threshold()
    {
        QFETCH(qint64, positionMs);
        QFETCH(bool, reached);
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(positionMs));
        QCOMPARE(m_session->isAtWatchThreshold(), reached);
        m_clock->advance(10s);
        if (reached) {
            QTRY_COMPARE(uploads().size(), 1);
            // The tick uploads seconds: 4800 of 6000.
            QCOMPARE(uploads().first(), upload(kFilmId, 0, 0, 4800, 6000));
            QTRY_VERIFY(m_session->thresholdReached());
            // Reaching the threshold removes the stored row, and later ticks save no new one.
            QTRY_COMPARE(watchRows().size(), 0);
            // Recording stops for this item.
            m_engine->emitPosition(ms(5000000));
            m_clock->advance(20s);
            QCoreApplication::processEvents();
            QCOMPARE(watchRows().size(), 0);
        } else {
            QTRY_COMPARE(watchRows().size(), 1);
            QCOMPARE(watchRows().first().time, 4799999);
            QVERIFY(uploads().isEmpty());
        }
    }

    void thresholdUpload_data()
    {
        QTest::addColumn<bool>("isSeries");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("expected");
        // Seasons and episodes are sent counted from 1, so indexes 1 and 2 go as 2 and 3; the
        // position is at 80%.
        QTest::newRow("series counts from 1") << true << 1 << 2 << qint64(2400000) << qint64(3000000)
                                              << upload(kSeriesId, 2, 3, 2400, 3000);
        // A film sends 0 and 0.
        QTest::newRow("film sends 0 and 0") << false << 0 << -1 << qint64(4800000) << qint64(6000000)
                                            << upload(kFilmId, 0, 0, 4800, 6000);
        // Milliseconds round to the nearest second, with a half going up: 125 499 ms sends 125,
        // and 125 500 sends 126.
        QTest::newRow("125.499 s rounds down") << false << 0 << -1 << qint64(125499) << qint64(150000)
                                               << upload(kFilmId, 0, 0, 125, 150);
        QTest::newRow("125.500 s rounds up") << false << 0 << -1 << qint64(125500) << qint64(150000)
                                             << upload(kFilmId, 0, 0, 126, 150);
    }

    void thresholdUpload()
    {
        QFETCH(bool, isSeries);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, expected);
        makeSession(isSeries ? seriesArgs(season, episode) : filmArgs(0));
        startPlaying(durationMs);
        m_engine->emitPosition(ms(positionMs));
        m_clock->advance(10s);
        QTRY_COMPARE(uploads(), QStringList{expected});
        QTRY_COMPARE(watchRows().size(), 0);
    }

    void completedAtThirtyPercentCounts()
    {
        makeSession(seriesArgs(0, 0));
        startPlaying(6000000);
        // 1 800 000 of 6 000 000 ms is 30%, below the 80% threshold, so the tick only saves.
        m_engine->emitPosition(ms(1800000));
        m_clock->advance(10s);
        QTRY_COMPARE(watchRows().size(), 1);
        // Completion at 30% counts as watched: it uploads season 1, episode 1 and removes the row.
        m_engine->emitCompleted(true);
        QTRY_COMPARE(uploads(), QStringList{upload(kSeriesId, 1, 1, 1800, 6000)});
        QTRY_COMPARE(watchRows().size(), 0);
        QVERIFY(m_session->thresholdReached());
        // A later tick and the completed event again do nothing more.
        m_engine->emitCompleted(false);
        m_engine->emitCompleted(true);
        m_clock->advance(10s);
        leaveAndWait();
        QCOMPARE(uploads().size(), 1);
    }

    void durationNeverReported()
    {
        makeSession(filmArgs(0));
        // No duration is ever reported; the tick still saves, with duration 0.
        m_session->start();
        QTRY_COMPARE(m_engine->opens.size(), 1);
        m_engine->emitPosition(ms(5900000));
        m_clock->advance(10s);
        QTRY_COMPARE(watchRows().size(), 1);
        m_clock->advance(20s); // two more ticks and the end of the stream wait
        QTRY_VERIFY(m_engine->calls.contains(QStringLiteral("play")));
        // With no duration the 5 900 s position does not reach the threshold, and nothing uploads.
        QVERIFY(!m_session->thresholdReached());
        QCOMPARE(watchRows().first().duration, 0);
        QVERIFY(uploads().isEmpty());

        // Completion still counts, uploading a duration of 0.
        m_engine->emitCompleted(true);
        QTRY_COMPARE(uploads(), QStringList{upload(kFilmId, 0, 0, 5900, 0)});
        QTRY_COMPARE(watchRows().size(), 0);
    }

    void signedOutReachesTheThresholdWithoutUpload()
    {
        signIn(false);
        makeSession(seriesArgs(0, 1));
        startPlaying(3000000);
        m_engine->emitPosition(ms(100000));
        m_clock->advance(10s);
        QTRY_COMPARE(watchRows().size(), 1);
        // 2 500 000 of 3 000 000 ms is past 80%.
        m_engine->emitPosition(ms(2500000));
        m_clock->advance(10s);
        QTRY_VERIFY(m_session->thresholdReached());
        QTRY_COMPARE(watchRows().size(), 0);
        leaveAndWait();
        // Signed out, the threshold clears the row but nothing is sent.
        QVERIFY(uploads().isEmpty());
    }

    void episodeIsWatchedWhenItStarts()
    {
        // A watching row from an earlier visit goes when the episode counts as watched.
        QVERIFY(waitOrThrow(m_video->saveWatchingEpisode(
                                WatchingEpisode(std::nullopt, kSeriesId, 0, 1, 5000, 3000000, QStringLiteral("dubbed"))))
                    .ok());
        // An earlier watched episode, season 2 episode 0, to see it loaded into the session's
        // watched set.
        QVERIFY(waitOrThrow(m_video->saveWatchedEpisode(
                                WatchedEpisode(std::nullopt, kSeriesId, 2, 0, QStringLiteral("subtitle"), 0)))
                    .ok());
        // Starting season 0, episode 1 makes that episode a WatchedEpisode row, giving two in all,
        // and adds one WatchedMovie row.
        makeSession(seriesArgs(0, 1, MovieType::dubbed));
        startPlaying(3000000);
        QTRY_COMPARE(count("WatchedEpisode"), 2);
        QTRY_COMPARE(count("WatchingEpisode"), 0);
        QCOMPARE(count("WatchedMovie"), 1);
        SqlPeek peek(m_dbPath);
        QCOMPARE(peek.value(QStringLiteral("SELECT type FROM WatchedEpisode WHERE season = 0 AND episode = 1")).toString(),
                 QStringLiteral("subtitle"));
        // The watched set holds the stored episode and the playing one, and no others.
        QTRY_VERIFY(m_session->isEpisodeWatched(2, 0));
        QVERIFY(m_session->isEpisodeWatched(0, 1));
        QVERIFY(!m_session->isEpisodeWatched(0, 0));

        // A leave at 5 s uploads season 1, episode 2 counted from 1, at 5 of 3000 s, and adds no
        // watched row.
        m_engine->emitPosition(ms(5000));
        leaveAndWait();
        QCOMPARE(count("WatchedEpisode"), 2);
        QCOMPARE(uploads(), QStringList{upload(kSeriesId, 1, 2, 5, 3000)});
    }

    // The episode chooser marks what the open session holds as watched; once the session closes (its
    // page leaving) the chooser lets go of it and marks nothing, also after the session has gone.
    void episodeChooserLetsGoOfTheClosedSession()
    {
        QVERIFY(waitOrThrow(m_video->saveWatchedEpisode(
                                WatchedEpisode(std::nullopt, kSeriesId, 0, 0, QStringLiteral("subtitle"), 0)))
                    .ok());
        makeSession(seriesArgs(0, 1));
        startPlaying(3000000);
        QTRY_VERIFY(m_session->isEpisodeWatched(0, 0) && m_session->isEpisodeWatched(0, 1));
        PlayerSeasonsChooser chooser;
        // The chooser takes its watched marks from the session.
        chooser.setSession(m_session.get());
        // Each marked cell as season × 100 + episode, so 0 and 1 are season 0's episodes 0 and 1.
        const auto marked = [&chooser] {
            QList<int> out;
            for (const SeasonCard &card : chooser.seasons())
                for (const SeasonCardSection &section : card.sections)
                    for (const SeasonCardEpisode &cell : section.episodes)
                        if (cell.watched && !out.contains(card.season * 100 + cell.episode))
                            out.append(card.season * 100 + cell.episode);
            return out;
        };
        QCOMPARE(marked(), (QList<int>{0, 1}));

        // Disposing the session makes the chooser drop it, so nothing is marked even before the
        // session object is destroyed.
        m_session->dispose();
        QTRY_VERIFY(m_engine->disposed);
        QVERIFY(!chooser.session());
        QVERIFY(marked().isEmpty());
        m_session.reset();
        QVERIFY(marked().isEmpty());
        // The seasons themselves stay listed.
        QCOMPARE(chooser.seasons().size(), 3);
    }

    void leavingFiveSecondsIntoAFilm_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void leavingFiveSecondsIntoAFilm()
    {
        QFETCH(bool, signedIn);
        signIn(signedIn);
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(5000));
        // Leaving flushes: the row at 5000 ms stays, with season and episode -1 for a film. Signed
        // in, it is also uploaded (as 0 and 0, 5 of 6000 s) and marked as sent.
        leaveAndWait();
        const QList<WatchData> rows = watchRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().time, 5000);
        QCOMPARE(rows.first().season, -1);
        QCOMPARE(rows.first().episode, -1);
        QCOMPARE(rows.first().isSavedRemotely, signedIn);
        QCOMPARE(uploads(), signedIn ? QStringList{upload(kFilmId, 0, 0, 5, 6000)} : QStringList());
        QVERIFY(m_session->flushed());
    }

    void leavingWhileASaveRunsClosesAfterTheFlush()
    {
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(42000));
        // Rows as they stand when the Leave effect arrives, to show the flush finished first.
        QStringList atClose;
        connect(m_session.get(), &BlocBase::effect, this, [&](const BlocEffect &effect) {
            if (effect.kind != BlocEffectKinds::Leave)
                return;
            for (const WatchData &row : watchRows())
                atClose.append(QStringLiteral("%1 %2").arg(row.time).arg(row.isSavedRemotely ? QStringLiteral("sent") : QStringLiteral("unsent")));
        });
        EffectLog closed(m_session.get());
        m_clock->advance(10s); // a tick starts saving
        m_session->leave();
        m_session->leave(); // a second back press closes nothing more
        // Leave is not asked for at once; it waits for the running save and the flush.
        QCOMPARE(closed.count(BlocEffectKinds::Leave), 0);
        QTRY_COMPARE(closed.count(BlocEffectKinds::Leave), 1);
        // At close the row holds 42 s and is marked sent.
        QCOMPARE(atClose, QStringList{QStringLiteral("42000 sent")});
        QCOMPARE(uploads(), QStringList{upload(kFilmId, 0, 0, 42, 6000)});
    }

    void disposalFlushesThenDisposesTheEngine()
    {
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(7000));
        // A second dispose does nothing more.
        m_session->dispose();
        m_session->dispose();
        // The engine is disposed only after the flush, so not yet here.
        QVERIFY(!m_engine->disposed);
        QTRY_VERIFY(m_engine->disposed);
        // Exactly one dispose call for the two disposals.
        QCOMPARE(m_engine->calls.count(QStringLiteral("dispose")), 1);
        QCOMPARE(watchRows().size(), 1);
        // The flush kept the row and uploaded 7 s.
        QCOMPARE(uploads(), QStringList{upload(kFilmId, 0, 0, 7, 6000)});

        // Nothing reacts once disposed; leaving no longer asks to close.
        EffectLog closed(m_session.get());
        m_engine->emitPosition(ms(9000));
        // The position stays 7000 ms, because engine reports are ignored after disposal.
        QCOMPARE(m_session->positionMs(), 7000);
        m_session->leave();
        runQueuedEvents();
        QCOMPARE(closed.count(BlocEffectKinds::Leave), 0);
    }

    // Input from the view acts while the session is open and is dropped once it is disposed, in the
    // session and in each of its pieces: nothing reaches the engine or changes what the view shows.
    // `turn` is 1 while open and 2 after disposal, so that a second input would change something.
    void viewInputIsDroppedAfterDisposal_data()
    {
        using Input = std::function<void(PlayerSession &, int)>;
        // One row per entry of viewInputs, named by its key.
        QTest::addColumn<QString>("input");
        const std::map<QString, Input> inputs = viewInputs();
        for (const auto &entry : inputs)
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }

    void viewInputIsDroppedAfterDisposal()
    {
        QFETCH(QString, input);
        const auto apply = viewInputs().at(input);
        makeSession(seriesArgs(0, 0));
        startPlaying(3000000);
        // Two audio and two subtitle tracks, so the audio and subtitle menus have a row to move
        // to.
        m_engine->emitTracks(FakeMediaEngine::makeTracks(
            {{QStringLiteral("1"), QString(), QStringLiteral("eng"), true},
             {QStringLiteral("2"), QString(), QStringLiteral("per"), false}},
            {{QStringLiteral("3"), QString(), QStringLiteral("eng"), true},
             {QStringLiteral("4"), QString(), QStringLiteral("fas"), false}}));
        m_engine->emitPosition(ms(60000));

        const QString open = inputSnapshot();
        apply(*m_session, 1);
        runQueuedEvents();
        // Each input must change the snapshot while open; otherwise its check after disposal would
        // prove nothing.
        QVERIFY2(inputSnapshot() != open, "the input does nothing while the session is open");

        m_session->dispose();
        QTRY_VERIFY(m_engine->disposed);
        // An engine report after disposal, which must change nothing either.
        m_engine->emitPlaying(true);
        const QString disposed = inputSnapshot();
        apply(*m_session, 2);
        runQueuedEvents();
        QCOMPARE(inputSnapshot(), disposed);
    }

    void destroyingTheSessionMidFlushIsSafe()
    {
        makeSession(filmArgs(0));
        startPlaying(6000000);
        m_engine->emitPosition(ms(8000));
        // Destroying without a dispose: the flush still runs and uploads 8 s after the session
        // object has gone.
        m_session.reset();
        QTRY_VERIFY(m_engine->disposed);
        QTRY_COMPARE(uploads(), QStringList{upload(kFilmId, 0, 0, 8, 6000)});
    }

    // --- controls ---------------------------------------------------------------------------------

    void formatPlayerDuration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // Negative times show as 00:00.
        QTest::newRow("negative") << qint64(-1) << QStringLiteral("00:00");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        QTest::newRow("under a minute") << qint64(59999) << QStringLiteral("00:59");
        QTest::newRow("minutes") << qint64(754000) << QStringLiteral("12:34");
        // From an hour on, hours come first without padding; 36 061 000 ms is 10 h, 1 min, 1 s.
        QTest::newRow("an hour") << qint64(3600000) << QStringLiteral("1:00:00");
        QTest::newRow("two hours") << qint64(7200000) << QStringLiteral("2:00:00");
        QTest::newRow("long") << qint64(36061000) << QStringLiteral("10:01:01");
    }

    void formatPlayerDuration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(PlayerSession::formatPlayerDuration(ms), text);
    }

    void arrowsSeekAndShowTheLabel()
    {
        makeSession(filmArgs(0));
        startPlaying(7200000);
        m_engine->emitPosition(ms(7195000));
        m_session->forward10();
        // Forward 10 s from 7 195 s stops at the duration, 7 200 000 ms.
        QCOMPARE(m_engine->seeks.last(), ms(7200000));
        QCOMPARE(m_session->controls()->seekLabel(), QStringLiteral("2:00:00"));
        // The seek label stays for 3 s: still shown at 2 999 ms, gone at 3 000 ms.
        m_clock->advance(2999ms);
        QCOMPARE(m_session->controls()->seekLabel(), QStringLiteral("2:00:00"));
        m_clock->advance(1ms);
        QCOMPARE(m_session->controls()->seekLabel(), QString());

        m_engine->emitPosition(ms(4000));
        m_session->replay10();
        // Back 10 s from 4 s stops at 0.
        QCOMPARE(m_engine->seeks.last(), ms(0));
        QCOMPARE(m_session->controls()->seekLabel(), QStringLiteral("00:00"));

        m_session->controls()->changeLockState(); // locked: the arrows and Space do nothing
        m_session->forward10();
        m_session->togglePlayPause();
        // While locked there are still only the two earlier seeks, and no play-or-pause call.
        QCOMPARE(m_engine->seeks.size(), 2);
        QVERIFY(!m_engine->calls.contains(QStringLiteral("playOrPause")));
    }

    void spaceClosesAnOpenSettingsPanelOnly()
    {
        makeSession(filmArgs(0));
        startPlaying(7200000);
        m_session->controls()->setSettingsPanelOpen(true);
        // With the settings panel open, play-or-pause closes the panel and leaves playback alone;
        // the next press toggles playback.
        m_session->togglePlayPause();
        QVERIFY(!m_session->controls()->settingsPanelOpen());
        QVERIFY(!m_engine->calls.contains(QStringLiteral("playOrPause")));
        m_session->togglePlayPause();
        QVERIFY(m_engine->calls.contains(QStringLiteral("playOrPause")));
    }

    void controlsHideAfterFiveSecondsOfPlaying()
    {
        makeSession(filmArgs(0));
        startPlaying(7200000);
        QVERIFY(m_session->controls()->shown());
        // Controls hide after 5 s of playing: shown at 4 999 ms, hidden at 5 000.
        m_clock->advance(4999ms);
        QVERIFY(m_session->controls()->shown());
        m_clock->advance(1ms);
        QVERIFY(!m_session->controls()->shown());

        // Pointer activity shows them again.
        m_session->controls()->onPointerActivity();
        QVERIFY(m_session->controls()->shown());
        m_engine->emitPlaying(false); // paused playback keeps them
        m_clock->advance(10s);
        QVERIFY(m_session->controls()->shown());
    }

    void fitModeCyclesWithALabel()
    {
        makeSession(filmArgs(0));
        // The fit modes in the order successive cycles move to.
        const QList<VideoFitMode> order{VideoFitMode::Cover, VideoFitMode::Fill, VideoFitMode::FitHeight,
                                        VideoFitMode::FitWidth, VideoFitMode::Contain};
        for (VideoFitMode mode : order) {
            m_session->controls()->cycleAspectRatio();
            QCOMPARE(m_engine->fitMode, mode);
            QVERIFY(!m_session->controls()->aspectLabel().isEmpty());
        }
        // After Contain the label holds this text.
        QCOMPARE(m_session->controls()->aspectLabel(), QString::fromUtf8("\u0628\u0647\u062a\u0631\u06cc\u0646 \u062a\u0646\u0627\u0633\u0628"));
        // The fit label stays for 5 s.
        m_clock->advance(4999ms);
        QVERIFY(!m_session->controls()->aspectLabel().isEmpty());
        m_clock->advance(1ms);
        QVERIFY(m_session->controls()->aspectLabel().isEmpty());
    }

    void chosenRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("storedSpeed"); // -1: nothing stored
        // 1.25x is one of the stored speeds, index 2, and is stored. 3.0x and 0.5x play but leave
        // the stored speed at its default index 1.
        QTest::newRow("1.25x is a stored speed") << 1.25 << 2;
        QTest::newRow("3.0x lasts this visit only") << 3.0 << -1;
        QTest::newRow("0.5x lasts this visit only") << 0.5 << -1;
    }

    void chosenRate()
    {
        QFETCH(double, rate);
        QFETCH(int, storedSpeed);
        makeSession(filmArgs(0));
        m_session->chooseRate(rate);
        QCOMPARE(m_engine->rate(), rate);
        QCOMPARE(m_session->rate(), rate);
        QCOMPARE(m_session->settings()->speedIndex(), storedSpeed == -1 ? 1 : storedSpeed);
        // The stored value is polled, since it may be written after chooseRate returns.
        QTRY_COMPARE(waitOrThrow(m_app->getVideoSpeed()), storedSpeed == -1 ? 1 : storedSpeed);
    }

    void storedSpeedSetsTheRate()
    {
        PlayerSetSubDefaultsEvent set;
        // Stored speed index 3 is written through the bloc; the session reads it at start and
        // plays at 1.5x.
        set.videoSpeed = 3;
        runHandler(*m_bloc, set);
        makeSession(filmArgs(0));
        startPlaying(7200000);
        QTRY_COMPARE(m_engine->rate(), 1.5);
        QCOMPARE(m_session->settings()->speedIndex(), 3);
        QCOMPARE(m_session->rate(), 1.5);
    }

    void subtitleStyleStartsAtTheDefaultsThenTheStoredValues()
    {
        makeSession(filmArgs(0));
        // Before the stored values arrive: what the preferences hold by default, and drawn as such.
        QCOMPARE(m_session->settings()->style().textColor, 0);
        QCOMPARE(m_session->settings()->style().bgColor, 2);
        QCOMPARE(m_session->settings()->style().font, 1);
        QCOMPARE(m_session->settings()->style().size, 30);
        QCOMPARE(m_session->settings()->style().margin, 69);
        // Text color 0 draws white, background 2 is transparent, and font 1 has the default
        // family.
        QCOMPARE(m_session->settings()->style().color(), QColor(Qt::white));
        QCOMPARE(m_session->settings()->style().background().alpha(), 0);
        QCOMPARE(m_session->settings()->style().fontFamily(), QStringLiteral("vazir"));

        waitOrThrow(m_app->setSubTextColor(1));
        waitOrThrow(m_app->setSubBgColor(1));
        waitOrThrow(m_app->setSubFont(2));
        waitOrThrow(m_app->setSubSize(40));
        waitOrThrow(m_app->setSubMargin(100));
        // Speed index 9 lies past the speed list.
        waitOrThrow(m_app->setVideoSpeed(9));
        startPlaying(600000);
        QTRY_COMPARE(m_session->settings()->style().textColor, 1);
        // Text color 1 and background 1, a half-transparent black; font 2 switches the family.
        QCOMPARE(m_session->settings()->style().color(), QColor(0xFF, 0xEB, 0x3B));
        QCOMPARE(m_session->settings()->style().background(), QColor(0, 0, 0, 128));
        QCOMPARE(m_session->settings()->style().fontFamily(), QStringLiteral("Noto Naskh Arabic"));
        QCOMPARE(m_session->settings()->style().size, 40);
        QCOMPARE(m_session->settings()->style().margin, 100);
        // An index past the list plays the last speed and is stored back unchanged.
        QTRY_COMPARE(m_engine->rate(), 2.0);
        // The index stays 9 while the rate is the last speed, 2.0.
        QCOMPARE(m_session->settings()->speedIndex(), 9);
        QTRY_COMPARE(waitOrThrow(m_app->getVideoSpeed()), 9);
        QCOMPARE(waitOrThrow(m_app->getSubSize()), 40);
    }

    void panelChoicesApplyAndStoreAllSix()
    {
        makeSession(filmArgs(0));
        // Speed index 3 is 1.5x.
        m_session->settings()->chooseSpeed(3);
        QCOMPARE(m_engine->rate(), 1.5);
        // After these choices the store holds all six values, the untouched ones at their
        // defaults.
        m_session->settings()->chooseTextColor(1);
        QCOMPARE(m_session->settings()->style().color(), QColor(0xFF, 0xEB, 0x3B));
        QTRY_COMPARE(waitOrThrow(m_app->getSubTextColor()), 1);
        QCOMPARE(waitOrThrow(m_app->getSubBgColor()), 2);
        QCOMPARE(waitOrThrow(m_app->getSubFont()), 1);
        QCOMPARE(waitOrThrow(m_app->getSubSize()), 30);
        QCOMPARE(waitOrThrow(m_app->getSubMargin()), 69);
        QCOMPARE(waitOrThrow(m_app->getVideoSpeed()), 3);

        // A slider's value arrives as a number; it is stored whole.
        m_session->settings()->chooseSize(55.6);
        m_session->settings()->chooseMargin(4);
        // The slider's 55.6 is rounded to 56.
        QCOMPARE(m_session->settings()->style().size, 56);
        QTRY_COMPARE(waitOrThrow(m_app->getSubMargin()), 4);

        // Reset brings the style back to the defaults and the rate to 1.0, and stores the
        // defaults.
        m_session->settings()->reset();
        QCOMPARE(m_session->settings()->style().color(), QColor(Qt::white));
        QCOMPARE(m_session->settings()->style().fontFamily(), QStringLiteral("vazir"));
        QCOMPARE(m_session->settings()->style().size, 30);
        QCOMPARE(m_session->rate(), 1.0);
        QCOMPARE(m_engine->rate(), 1.0);
        QTRY_COMPARE(waitOrThrow(m_app->getVideoSpeed()), 1);
        QTRY_COMPARE(waitOrThrow(m_app->getSubTextColor()), 0);
        QCOMPARE(waitOrThrow(m_app->getSubMargin()), 69);
    }

    void displayKeptAwakeWhilePlaying()
    {
        FakeScreenSaver saver;
        // FakeScreenSaver needs a D-Bus session bus to register; without one the test is skipped.
        if (!saver.start())
            QSKIP("No D-Bus session bus");
        makeSession(filmArgs(0));
        startPlaying(600000); // reports playing
        // Playing holds one inhibition, identified by a number. Pausing releases that same number,
        // and playing again takes a new one.
        QTRY_COMPARE(saver.held.size(), 1);
        QVERIFY(m_session->keepsDisplayAwake());
        const uint first = saver.held.first();
        m_engine->emitPlaying(false);
        QTRY_COMPARE(saver.released, QList<uint>{first});
        QVERIFY(saver.held.isEmpty());
        m_engine->emitPlaying(true);
        QTRY_COMPARE(saver.held.size(), 1);
        // Leaving gives it back.
        m_session->dispose();
        QTRY_VERIFY(saver.held.isEmpty());
        // Disposal releases the second hold, two releases in all.
        QCOMPARE(saver.released.size(), 2);
    }

    void menusOfTheTracks()
    {
        makeSession(filmArgs(0));
        m_session->start();
        m_engine->emitTracks(FakeMediaEngine::makeTracks(
            {{QStringLiteral("1"), QStringLiteral("Namava Dubbed"), QStringLiteral("per"), false},
             {QStringLiteral("2"), QStringLiteral("English"), QStringLiteral("eng"), true}},
            {{QStringLiteral("3"), QString(), QStringLiteral("fa"), false},
             {QStringLiteral("4"), QString(), QString(), false}}));
        // Audio labels are the track title and the language's display name.
        QCOMPARE(m_session->menus()->audioLabels(),
                 (QStringList{QString::fromUtf8("Namava Dubbed - فارسی"), QString::fromUtf8("English - انگلیسی")}));
        // The last row turns subtitles off, and is the row of "no".
        QCOMPARE(m_session->menus()->subtitleLabels(),
                 (QStringList{QString::fromUtf8("فارسی"), QStringLiteral("4"), QString::fromUtf8("بدون زیرنویس")}));
        // "no" selects the last row, subtitles off.
        m_engine->emitCurrentSubtitleTrack(QStringLiteral("no"));
        QCOMPARE(m_session->menus()->subtitleSelected(), 2);
        m_session->menus()->chooseSubtitle(1);
        QCOMPARE(m_engine->currentSubtitleTrack(), QStringLiteral("4"));
        QCOMPARE(m_session->menus()->subtitleSelected(), 1);
        m_session->menus()->chooseSubtitle(2);
        QCOMPARE(m_engine->currentSubtitleTrack(), QStringLiteral("no"));
        m_session->menus()->chooseSubtitle(3); // past the last row: nothing
        QCOMPARE(m_engine->currentSubtitleTrack(), QStringLiteral("no"));
        m_engine->emitCurrentAudioTrack(QStringLiteral("2"));
        // Audio "2" is row 1.
        QCOMPARE(m_session->menus()->audioSelected(), 1);
        m_session->menus()->chooseAudio(0);
        QCOMPARE(m_engine->currentAudioTrack(), QStringLiteral("1"));

        // Speed: 1.0x at 1.0 and at a rate off the list.
        QCOMPARE(m_session->menus()->speedLabels().at(m_session->menus()->speedSelected()), QStringLiteral("1.0x"));
        // 1.1x is not on the menu, and the selection stays the 1.0x row, index 2.
        m_session->chooseRate(1.1);
        QCOMPARE(m_session->menus()->speedSelected(), 2);
        // Row 6 plays 3.0x without changing the stored speed index of 1.
        m_session->menus()->chooseSpeedRow(6);
        QCOMPARE(m_engine->rate(), 3.0);
        QCOMPARE(m_session->settings()->speedIndex(), 1);
    }

    void trackDisplayNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        // The title is trimmed and keeps its case; a known language adds its display name after "
        // - ".
        QTest::newRow("dubbing studio, any case") << QStringLiteral(" namava dubbed ") << QStringLiteral("per")
                                                  << QString::fromUtf8("namava dubbed - فارسی");
        QTest::newRow("added subtitle kept as is") << QString::fromUtf8("زیرنویس افزوده Filimo") << QString()
                                                   << QString::fromUtf8("زیرنویس افزوده Filimo");
        QTest::newRow("title and known language") << QStringLiteral("Main") << QStringLiteral("KOR")
                                                  << QString::fromUtf8("Main - کره‌ای");
        // An unknown language leaves the title and " - " with nothing after.
        QTest::newRow("title, unknown language") << QStringLiteral("Commentary") << QStringLiteral("xyz")
                                                 << QStringLiteral("Commentary - ");
        // Files carry three-letter tags as often as two-letter ones.
        QTest::newRow("en") << QString() << QStringLiteral("en") << QString::fromUtf8("انگلیسی");
        QTest::newRow("eng") << QString() << QStringLiteral("eng") << QString::fromUtf8("انگلیسی");
        QTest::newRow("English, eng") << QStringLiteral("English") << QStringLiteral("eng")
                                      << QString::fromUtf8("English - انگلیسی");
        QTest::newRow("fa") << QString() << QStringLiteral("fa") << QString::fromUtf8("فارسی");
        QTest::newRow("per") << QString() << QStringLiteral("per") << QString::fromUtf8("فارسی");
        // Language tags match in any case.
        QTest::newRow("fas") << QString() << QStringLiteral("FAS") << QString::fromUtf8("فارسی");
        QTest::newRow("fre and fra") << QString() << QStringLiteral("fra") << QString::fromUtf8("فرانسوی");
        QTest::newRow("language only") << QString() << QStringLiteral("und") << QString::fromUtf8("زبان اصلی");
        // A blank title and no language fall back to the third argument, the id.
        QTest::newRow("neither") << QStringLiteral("  ") << QString() << QStringLiteral("7");
    }

    void trackDisplayNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QCOMPARE(PlayerChoice::trackDisplayName(title, language, QStringLiteral("7")), shown);
    }

    void subtitleFileFromTheDisk()
    {
        makeSession(filmArgs(0));
        // An empty path adds nothing.
        m_session->menus()->loadSubtitleFile(QString());
        QVERIFY(m_engine->subtitlesAdded.isEmpty());
        // The file dialog answers a file address.
        m_session->menus()->loadSubtitleFile(QUrl::fromLocalFile(QStringLiteral("/tmp/subs/My Film.fa.srt")).toString());
        // A file address string is accepted and added as that local file, titled with its file
        // name.
        QCOMPARE(m_engine->subtitlesAdded.size(), 1);
        QCOMPARE(m_engine->subtitlesAdded.first().address, QUrl::fromLocalFile(QStringLiteral("/tmp/subs/My Film.fa.srt")));
        QCOMPARE(m_engine->subtitlesAdded.first().title, QStringLiteral("My Film.fa.srt"));
    }
};

QTEST_GUILESS_MAIN(TestPlayerSession)
#include "tst_player_session.moc"
