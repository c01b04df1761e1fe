// The player screen end to end, in a real window with OpenGL under an X display: "/player" pushed on
// the application's router with the arguments of a film, of an episode and of a local file, playing
// short generated clips served over loopback; post details, progress uploads and sign-in through the
// fake service.
#include "core/app_host.h"
#include "core/router.h"
#include "main/routes.h"
#include "main/setup_locator.h"
#include "repository/video_repository.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/engine/mpv_engine_reserve.h"
#include "screen/player/player_args.h"
#include "screen/player/player_screen_host.h"
#include "screen/player/player_session.h"
#include "support/gl_test_main.h"
#include "support/media_server.h"
#include "support/pixels.h"
#include "support/test_app.h"
#include "support/wait.h"
#include "screen/player/player_routes.h"

#include "screen/player/engine/media_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

constexpr int kClipSeconds = 12;
constexpr qint64 kFilmId = 101;
constexpr qint64 kSeriesId = 104;
const QString kUploadPath = QStringLiteral("/api/save-play-status-data");

// Form fields of one logged request, by name.
QMap<QString, QString> formOf(const QJsonObject &request)
{
    QMap<QString, QString> fields;
    for (const auto &field : request.value(QStringLiteral("body")).toObject().value(QStringLiteral("form")).toArray())
        fields.insert(field.toObject().value(QStringLiteral("name")).toString(),
                      field.toObject().value(QStringLiteral("value")).toString());
    return fields;
}

// Progress uploads of one title (a flush sends the unsent rows of every title).
QList<QMap<QString, QString>> uploads(const FakeService &service, qint64 postId)
{
    QList<QMap<QString, QString>> found;
    for (const auto &entry : service.requests()) {
        const QJsonObject request = entry.toObject();
        if (request.value(QStringLiteral("path")).toString() != kUploadPath)
            continue;
        const auto form = formOf(request);
        if (form.value(QStringLiteral("post_id")) == QString::number(postId))
            found.append(form);
    }
    return found;
}

QStringList linksOf(const PostDetails &post)
{
    QStringList links;
    if (post.moviesDlbox) {
        for (const auto *list : {&post.moviesDlbox->subtitle, &post.moviesDlbox->dubbed, &post.moviesDlbox->native,
                                 &post.moviesDlbox->screen})
            for (const MovieInfo &item : *list)
                links.append(item.link);
    }
    if (post.seriesDlbox) {
        for (const Season &season : *post.seriesDlbox) {
            for (const auto *list : {&season.items.subtitle, &season.items.dubbed, &season.items.native,
                                     &season.items.screen})
                for (const QualityInfo &quality : *list)
                    for (const MovieInfo &episode : quality.episodes)
                        links.append(episode.link);
        }
    }
    return links;
}

} // namespace

class TestPlayerIntegration : public QObject
{
    Q_OBJECT
public:
    explicit TestPlayerIntegration(bool haveDisplay) : m_haveDisplay(haveDisplay) {}

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void filmPlaysAndUploadsAtTheThreshold();
    void episodeResumesAndTheKeysDriveIt();
    void resumeOfferClosedOutsideStartsOver();
    void localFilePlaysAndRecordsNothing();
    void nextPlayerTakesTheCoreMadeAfterLeaving();

private:
    // Pushes "/player" and answers the screen, its session and the host's engine.
    QQuickItem *openPlayer(const PlayerArgs &args);
    PlayerSession *sessionOf(QQuickItem *screen) const;
    QObject *resumeAlert() const;
    void clickItem(QQuickItem *item);
    // Other windows on a shared X display (tests run in parallel) may hold the activation, so the key
    // goes to the screen item itself rather than through the window.
    void press(QQuickItem *screen, Qt::Key key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(screen, &down);
        QCoreApplication::sendEvent(screen, &up);
    }
    void storeRow(qint64 id, qint64 season, qint64 episode, qint64 timeMs, qint64 durationMs);
    int rowCount(const QString &table);
    bool framesAreLit();
    void waitForFrames(int count)
    {
        // Frames are swapped on the render thread.
        auto swapped = std::make_shared<std::atomic<int>>(0);
        const auto connection = connect(m_window, &QQuickWindow::frameSwapped, m_window,
                                        [swapped] { ++*swapped; }, Qt::DirectConnection);
        m_window->update();
        QTRY_VERIFY_WITH_TIMEOUT(swapped->load() >= count, 10000);
        disconnect(connection);
    }

    bool m_haveDisplay;
    QTemporaryDir m_media;
    QString m_clip;
    std::unique_ptr<MediaServer> m_mediaServer;
    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    std::shared_ptr<VideoRepository> m_video;
    PostDetails m_film;
    PostDetails m_series;
    QQuickWindow *m_window = nullptr;
    AppHost *m_host = nullptr;
    int m_blocsMade = 0;
};

void TestPlayerIntegration::initTestCase()
{
    if (!m_haveDisplay)
        QSKIP("needs an X display with GLX for an OpenGL context (run under scripts/with-session.sh)");
    QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
    QVERIFY(!MediaEngineInit::ensureInitialized().has_value());

    // A short clip, so that 80 % comes within seconds on the session's real timers.
    const QString srt = m_media.filePath(QStringLiteral("subs.srt"));
    QVERIFY(media_fixture::writeFile(srt, "1\n00:00:00,500 --> 00:00:02,000\nline\n\n"));
    m_clip = m_media.filePath(QStringLiteral("clip.mp4"));
    const QString made = media_fixture::makeClip(m_clip, kClipSeconds, srt);
    QVERIFY2(made.isEmpty(), qPrintable(made));

    m_mediaServer = std::make_unique<MediaServer>();
    QVERIFY2(m_mediaServer->start(), qPrintable(m_mediaServer->errorString()));
    QString mediaBase = m_mediaServer->url(QStringLiteral("/")).toString();
    mediaBase.chop(1);
    // The window opens once the titles' sources are served.
    m_app = std::make_unique<TestApp>(TestApp::Options{{QStringLiteral("--media-base"), mediaBase}, QString()});
    QVERIFY(m_app->ready());
    m_service = &m_app->service();
    m_video = m_app->get<VideoRepository>();
    MpvEngineOptions &options = PlayerScreenHost::engineOptions();
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.cacheDir = m_app->home();
    // Counts the player blocs the route makes.
    std::vector<RouteDef> routes = appRoutes();
    for (RouteDef &route : routes) {
        if (route.path != RoutePath::kPlayer)
            continue;
        route.build = [this, build = route.build](const QVariant &extra) -> std::optional<RouteBuild> {
            std::optional<RouteBuild> made = build(extra);
            if (made && made->createBloc) {
                made->createBloc = [this, create = made->createBloc] {
                    ++m_blocsMade;
                    return create();
                };
            }
            return made;
        };
    }
    Router::instance().setRoutes(std::move(routes));

    // The titles as the title page has them, their sources pointed at the loopback clip.
    m_app->get<TempDb>()->apiKey = QStringLiteral("test-token");
    m_app->get<TempDb>()->isLoggedIn.set(true);
    const auto film = waitOrThrow(m_video->getPostDetails(kFilmId));
    QVERIFY2(film.isSuccess() && film.data, qPrintable(film.message));
    m_film = *film.data;
    const auto series = waitOrThrow(m_video->getPostDetails(kSeriesId));
    QVERIFY2(series.isSuccess() && series.data, qPrintable(series.message));
    m_series = *series.data;
    const QStringList links = linksOf(m_film) + linksOf(m_series);
    QVERIFY(!links.isEmpty());
    for (const QString &link : links) {
        QVERIFY2(link.startsWith(mediaBase + QLatin1Char('/')), qPrintable(link));
        m_mediaServer->route(QUrl(link).path(), m_clip);
    }

    QVERIFY(m_app->openWindow());
    m_window = m_app->ui().window.get();
    m_host = m_app->ui().host;
    QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
}

void TestPlayerIntegration::init()
{
    m_window->requestActivate();
    m_app->get<TempDb>()->apiKey = QStringLiteral("test-token");
    m_app->get<TempDb>()->isLoggedIn.set(true);
    m_service->clearRequests();
    m_blocsMade = 0;
}

void TestPlayerIntegration::cleanup()
{
    while (Router::instance().canPop())
        Router::instance().pop();
    QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
}

void TestPlayerIntegration::cleanupTestCase()
{
    if (!m_haveDisplay)
        return;
    m_video.reset();
    m_app.reset();
    Router::instance().setRoutes(appRoutes());
}

QQuickItem *TestPlayerIntegration::openPlayer(const PlayerArgs &args)
{
    Router::instance().push(QStringLiteral("/player"), QVariant::fromValue(args));
    QQuickItem *screen = nullptr;
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT((screen = m_host->rootItem()->findChild<QQuickItem *>(QStringLiteral("playerScreen")))
                                     && screen->isVisible(),
                                 5000);
    }();
    return screen;
}

PlayerSession *TestPlayerIntegration::sessionOf(QQuickItem *screen) const
{
    return screen ? screen->property("session").value<PlayerSession *>() : nullptr;
}

QObject *TestPlayerIntegration::resumeAlert() const
{
    QQuickItem *screen = m_host->rootItem()->findChild<QQuickItem *>(QStringLiteral("playerScreen"));
    return screen ? screen->findChild<QObject *>(QStringLiteral("playerResumeAlert")) : nullptr;
}

void TestPlayerIntegration::clickItem(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

void TestPlayerIntegration::storeRow(qint64 id, qint64 season, qint64 episode, qint64 timeMs, qint64 durationMs)
{
    WatchData row(std::nullopt, id, QStringLiteral("subtitle"), QStringLiteral("720p"), QStringLiteral("720x264"), timeMs,
                  durationMs, season, episode, -1, -1, 0);
    QVERIFY(waitOrThrow(m_video->saveWatchData(row)).ok());
}

int TestPlayerIntegration::rowCount(const QString &table)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(waitOrThrow(zelmoraDbPath()));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)) && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return count;
}

bool TestPlayerIntegration::framesAreLit()
{
    // The moving test picture fills the 16:9 window: most of it is lit, and it changes.
    QImage first;
    if (!QTest::qWaitFor([&] {
            first = m_window->grabWindow();
            return litShare(first, first.rect(), 48, 4) > 0.5;
        }, 15000))
        return false;
    return QTest::qWaitFor([&] { return m_window->grabWindow() != first; }, 10000);
}

void TestPlayerIntegration::filmPlaysAndUploadsAtTheThreshold()
{
    // The 720p x264 item of the subtitled film.
    PlayerArgs args{m_film, MovieType::subtitle, 1, -1, std::nullopt, false};
    QQuickItem *screen = openPlayer(args);
    QVERIFY(screen);
    PlayerSession *session = sessionOf(screen);
    QVERIFY(session);
    QCOMPARE(m_blocsMade, 1);
    QVERIFY(framesAreLit());
    QCOMPARE(session->qualityCode(), QStringLiteral("720x264"));
    QTRY_VERIFY(session->playing());
    QVERIFY(!resumeAlert());

    // 80 % of 12 s: uploaded once, with whole seconds; a film sends season and episode 0.
    QTRY_COMPARE_WITH_TIMEOUT(uploads(*m_service, kFilmId).size(), 1, 25000);
    const auto sent = uploads(*m_service, kFilmId).first();
    QCOMPARE(sent.value(QStringLiteral("post_id")), QString::number(kFilmId));
    QCOMPARE(sent.value(QStringLiteral("season_id")), QStringLiteral("0"));
    QCOMPARE(sent.value(QStringLiteral("episode_id")), QStringLiteral("0"));
    QCOMPARE(sent.value(QStringLiteral("duration")).toInt(), kClipSeconds);
    QVERIFY2(sent.value(QStringLiteral("current_time")).toInt() * 10 >= kClipSeconds * 8,
             qPrintable(sent.value(QStringLiteral("current_time"))));
    // The title's progress rows went with the upload.
    QTRY_COMPARE(rowCount(QStringLiteral("WatchData")), 0);

    // Escape leaves: the route pops.
    QPointer<QObject> engine = screen->findChild<QQuickItem *>(QStringLiteral("playerVideo"))->property("engine").value<QObject *>();
    QVERIFY(engine);
    QTRY_VERIFY(screen->hasFocus());
    press(screen, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/main"), 10000);
    // The engine goes once the last progress flush has ended, not with the screen.
    QTRY_VERIFY_WITH_TIMEOUT(!engine, 10000);
}

void TestPlayerIntegration::episodeResumesAndTheKeysDriveIt()
{
    // Season 1, episode 2 (indexes 0 and 1), watched up to 6 s before.
    storeRow(kSeriesId, 0, 1, 6000, kClipSeconds * 1000);
    PlayerArgs args{m_series, MovieType::subtitle, 0, 1, std::nullopt, false};
    QQuickItem *screen = openPlayer(args);
    QVERIFY(screen);
    PlayerSession *session = sessionOf(screen);
    QVERIFY(session);

    // Paused behind the offer until it is answered.
    QObject *alert = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((alert = resumeAlert()), 15000);
    QVERIFY(!session->playing());
    auto *content = alert->property("contentItem").value<QQuickItem *>();
    QVERIFY(content);
    auto *yes = content->findChild<QQuickItem *>(QStringLiteral("resumeYes"));
    QVERIFY(yes);
    QTRY_VERIFY(alert->property("opened").toBool());
    // Click only once the dialog has been laid out and drawn where it is: on a loaded machine the
    // first frames after opening can come late, and a click aimed before then lands outside it.
    waitForFrames(2);
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    clickItem(yes);
    QTRY_VERIFY(!resumeAlert());
    // From 6 s: sooner than playing from the start could get there.
    QTRY_VERIFY_WITH_TIMEOUT(session->positionMs() >= 5500, 15000);
    QVERIFY2(sinceAnswer.elapsed() < session->positionMs(),
             qPrintable(QStringLiteral("%1 ms after the answer at %2 ms").arg(sinceAnswer.elapsed()).arg(session->positionMs())));
    QTRY_VERIFY(session->playing());
    QVERIFY(framesAreLit());

    // Space pauses and plays; Left goes back 10 s (to the start here); Right jumps 10 s ahead.
    QTRY_VERIFY(screen->hasFocus());
    press(screen, Qt::Key_Space);
    QTRY_VERIFY(!session->playing());
    press(screen, Qt::Key_Space);
    QTRY_VERIFY(session->playing());
    press(screen, Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(session->positionMs() < 3000, 5000);
    QVERIFY(uploads(*m_service, kSeriesId).isEmpty());
    press(screen, Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(session->positionMs() >= 9600, 5000);

    // Past 80 %: the episode's progress reaches the service, counted from 1.
    QTRY_COMPARE_WITH_TIMEOUT(uploads(*m_service, kSeriesId).size(), 1, 20000);
    const auto sent = uploads(*m_service, kSeriesId).first();
    QCOMPARE(sent.value(QStringLiteral("post_id")), QString::number(kSeriesId));
    QCOMPARE(sent.value(QStringLiteral("season_id")), QStringLiteral("1"));
    QCOMPARE(sent.value(QStringLiteral("episode_id")), QStringLiteral("2"));
    QVERIFY(sent.value(QStringLiteral("current_time")).toInt() * 10 >= kClipSeconds * 8);
    // Started playing: stored as watched.
    QCOMPARE(rowCount(QStringLiteral("WatchedEpisode")), 1);

    press(screen, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/main"), 10000);
}

void TestPlayerIntegration::resumeOfferClosedOutsideStartsOver()
{
    storeRow(kFilmId, -1, -1, 7000, kClipSeconds * 1000);
    PlayerArgs args{m_film, MovieType::subtitle, 1, -1, std::nullopt, false};
    QQuickItem *screen = openPlayer(args);
    PlayerSession *session = sessionOf(screen);
    QVERIFY(session);
    QObject *alert = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((alert = resumeAlert()), 15000);
    QTRY_VERIFY(alert->property("opened").toBool());
    // A click outside the dialog answers "from the start".
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!resumeAlert());
    QTRY_VERIFY_WITH_TIMEOUT(session->playing(), 5000);
    QTRY_VERIFY(session->positionMs() > 500);
    QVERIFY2(session->positionMs() < 4000, qPrintable(QString::number(session->positionMs())));

    // Back (the platform's back key) leaves like Escape.
    QTRY_VERIFY(screen->hasFocus());
    press(screen, Qt::Key_Back);
    QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/main"), 10000);
    // Left before 80 %: the title's row, started over, is sent on leaving. (An earlier screen's late
    // flush may have sent the 7 s row before it was replaced; the last one sent is the new one.)
    QTRY_VERIFY_WITH_TIMEOUT(!uploads(*m_service, kFilmId).isEmpty(), 10000);
    QVERIFY(uploads(*m_service, kFilmId).last().value(QStringLiteral("current_time")).toInt() < 6);
}

void TestPlayerIntegration::localFilePlaysAndRecordsNothing()
{
    const QStringList tables{QStringLiteral("WatchData"), QStringLiteral("WatchingEpisode"),
                             QStringLiteral("WatchedEpisode"), QStringLiteral("WatchedMovie")};
    QList<int> before;
    for (const QString &table : tables)
        before.append(rowCount(table));
    QQuickItem *screen = openPlayer(PlayerArgs::localFile(m_clip, QString(), QStringLiteral("clip")));
    PlayerSession *session = sessionOf(screen);
    QVERIFY(session);
    QVERIFY(session->isLocalPlayback());
    QVERIFY(framesAreLit());
    QTRY_VERIFY(session->positionMs() > 2000);
    QVERIFY(!resumeAlert());

    // A close the session asks for while another page is over the player leaves that page alone.
    RoutePage *over = Router::instance().push(QStringLiteral("/no-such-page"));
    const int depth = Router::instance().depth();
    Q_EMIT session->effect(BlocEffect::leave());
    QCOMPARE(Router::instance().depth(), depth);
    QCOMPARE(Router::instance().top(), over);
    Router::instance().pop();
    QCOMPARE(Router::instance().path(), RoutePath::kPlayer);

    press(screen, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/main"), 10000);
    for (qsizetype i = 0; i < tables.size(); ++i)
        QCOMPARE(rowCount(tables.at(i)), before.at(i));
    QVERIFY(uploads(*m_service, 0).isEmpty());
}

void TestPlayerIntegration::nextPlayerTakesTheCoreMadeAfterLeaving()
{
    MpvEngineReserve *reserve = MpvEngineReserve::instance();
    QVERIFY(reserve);
    const MpvEngineOptions &options = PlayerScreenHost::engineOptions();
    // Whatever an earlier player left waiting is of no concern here.
    reserve->clear();
    for (int round = 0; round < 2; ++round) {
        // The second round plays on the core the first one's leaving had made.
        QCOMPARE(reserve->holds(options), round > 0);
        QQuickItem *screen = openPlayer(PlayerArgs::localFile(m_clip, QString(), QStringLiteral("clip")));
        QVERIFY(screen);
        PlayerSession *session = sessionOf(screen);
        QVERIFY(session);
        // No core waits while a player plays.
        QVERIFY(!reserve->holds(options));
        QVERIFY(framesAreLit());
        QPointer<QObject> engine = screen->findChild<QQuickItem *>(QStringLiteral("playerVideo"))->property("engine").value<QObject *>();
        QVERIFY(engine);
        session->leave();
        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/main"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine, 10000);
        // The next one is made once this player's engine is gone.
        QVERIFY(reserve->holds(options));
    }
    reserve->clear();
}

ZELMORA_OPENGL_TEST_MAIN(TestPlayerIntegration)

#include "tst_player_integration.moc"
