// The "/player" route: only a PlayerArgs opens the player screen, with a new PlayerBloc from the
// locator per page that the page closes when it leaves; the downloads reach it through the router.
#include "core/route_extras.h"
#include "core/router.h"
#include "main/routes.h"
#include "data/local/model/download_task.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_args.h"
#include "utils/locator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The title the player route's page carries, whatever argument it is given.
const QString kPlayer = QString::fromUtf8("پخش‌کننده");
const QUrl kPlayerScreen(u"qrc:/qt/qml/Zelmora/screen/player/PlayerScreen.qml"_s);

// A dubbed film record. The brace list fills PlayerArgs in its declaration order, with no file
// path and auto-resume on.
PlayerArgs filmArgs()
{
    PostDetails post;
    post.id = 101;
    post.title = u"Salt Desert"_s;
    post.type = u"movies"_s;
    return PlayerArgs{post, MovieType::dubbed, 2, -1, std::nullopt, true};
}

} // namespace

class TestPlayerRoute : public QObject
{
    Q_OBJECT

    int m_blocsMade = 0;

private Q_SLOTS:
    void init()
    {
        m_blocsMade = 0;
        // Clears what earlier tests registered, then installs a factory that counts each bloc it
        // makes, so tests see exactly when the route asks the locator.
        locator().reset();
        locator().registerFactory<PlayerBloc>([this]() {
            ++m_blocsMade;
            // Null constructor arguments: here the bloc is only counted, compared and closed,
            // never given events.
            return std::make_unique<PlayerBloc>(nullptr, nullptr);
        });
    }
    void cleanup() { locator().reset(); }

    void otherArgumentsShowThePlaceholder_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::newRow("none") << QVariant();
        QTest::newRow("map") << QVariant(QVariantMap{{u"post"_s, 1}, {u"type"_s, u"subtitle"_s}});
        QTest::newRow("number") << QVariant(101);
        QTest::newRow("text") << QVariant(u"/tmp/film.mp4"_s);
        // A PostDetails on its own, even of a real title, is not a PlayerArgs and gets the
        // placeholder.
        QTest::newRow("title record") << QVariant::fromValue(filmArgs().post);
    }

    void otherArgumentsShowThePlaceholder()
    {
        QFETCH(QVariant, extra);
        Router router(appRoutes());
        router.go(u"/player"_s, extra);
        RoutePage *page = router.top();
        QVERIFY(page);
        QCOMPARE(page->path(), u"/player"_s);
        QVERIFY(!page->inShell());
        QCOMPARE(page->source(), routePlaceholderPageSource());
        QCOMPARE(page->title(), kPlayer);
        // The placeholder has no bloc route, so asking for its bloc makes none and the factory
        // count stays 0.
        QVERIFY(!page->hasBlocRoute());
        QCOMPARE(page->bloc(), nullptr);
        QCOMPARE(m_blocsMade, 0);
    }

    void playerArgumentsOpenThePlayer_data()
    {
        QTest::addColumn<PlayerArgs>("args");
        QTest::newRow("film") << filmArgs();
        QTest::newRow("local file") << PlayerArgs::localFile(u"/downloads/a.mp4"_s, u"https://img/p.jpg"_s, u"A"_s);
    }

    void playerArgumentsOpenThePlayer()
    {
        QFETCH(PlayerArgs, args);
        Router router(appRoutes());
        // Starting at /splash puts a page below the player pages, so both of them can be popped.
        router.go(u"/splash"_s);
        RoutePage *page = router.push(u"/player"_s, QVariant::fromValue(args));
        QCOMPARE(page->source(), kPlayerScreen);
        QVERIFY(!page->inShell());
        const PlayerArgs handed = page->argument().value<PlayerArgs>();
        QCOMPARE(handed.post.id, args.post.id);
        QCOMPARE(handed.type, args.type);
        QCOMPARE(handed.seasonIndex, args.seasonIndex);
        QCOMPARE(handed.episodeIndex, args.episodeIndex);
        QCOMPARE(handed.filePath, args.filePath);
        QCOMPARE(handed.autoResume, args.autoResume);

        // One new bloc per page, made on the screen's first ask and closed when the page leaves.
        QCOMPARE(m_blocsMade, 0);
        // The first ask creates the bloc through the factory; the next ask returns the same object
        // without a second creation.
        auto *bloc = qobject_cast<PlayerBloc *>(page->bloc());
        QVERIFY(bloc);
        QCOMPARE(page->bloc(), bloc);
        QCOMPARE(m_blocsMade, 1);
        // A second page on the same route gets its own bloc, counted separately.
        RoutePage *second = router.push(u"/player"_s, QVariant::fromValue(args));
        QVERIFY(second->bloc() != bloc);
        QCOMPARE(m_blocsMade, 2);
        // Popping the second page does not close the first page's bloc; popping the first page
        // does.
        router.pop();
        QVERIFY(!bloc->isClosed());
        router.pop();
        QVERIFY(bloc->isClosed());
    }

    void downloadsOpenTheLocalFile()
    {
        // A real, empty file at the path; the temporary directory removes it when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"film.mp4"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DownloadTask task;
        task.status = DownloadTaskStatus::completed;
        task.filePath = path;
        task.posterUrl = u"https://img/p.jpg"_s;
        task.title = u"Film"_s;

        // The shared singleton router rather than a local one, so the test ends with
        // router.reset() to leave it empty for later tests.
        Router &router = Router::instance();
        router.go(u"/download-manager"_s);
        // As the downloads page performs what playing asks.
        const std::optional<BlocEffect> play = playDownloadedTask(task);
        // playDownloadedTask answers an effect holding a route and an extra rather than navigating
        // itself.
        QVERIFY(play);
        router.push(play->route, play->extra);
        QCOMPARE(router.path(), u"/player"_s);
        // Depth 2: the download manager page with the player on top.
        QCOMPARE(router.depth(), 2);
        QCOMPARE(router.top()->source(), kPlayerScreen);
        const PlayerArgs args = router.top()->argument().value<PlayerArgs>();
        QVERIFY(args.isLocalPlayback());
        QCOMPARE(args.filePath, std::optional<QString>(path));
        QCOMPARE(args.post.title, u"Film"_s);
        // The poster address becomes the post's bgThumbnail.
        QCOMPARE(args.post.bgThumbnail, u"https://img/p.jpg"_s);
        router.reset();
    }
};

QTEST_GUILESS_MAIN(TestPlayerRoute)
#include "tst_player_route.moc"
