/*
 * Tests the top-250 screen at three levels: the bloc that fetches a ranking for one type from a
 * fake service, the layout's pure helpers for columns, rank badges and card texts, and the routed
 * screens in a real window. One TestApp is built once for the whole run. init resets it through
 * beforeEach before each test function, and cleanupTestCase destroys it. The ranking helper builds
 * service answers whose entries vary the fields a card must cope with. Each load is preceded by
 * priming the fake service with answerNext or refuseNext, so the priming must come before the call
 * that sends the request.
 */
#include "core/route_extras.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "screen/top250/bloc/top250_bloc.h"
#include "screen/top250/top250_layout.h"
#include "support/bloc_wait.h"
#include "support/test_app.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using RouteExtras::Top250Type;
using Status = Top250State::Status;

// Holds the app, its fake service, the video repository and the picture base. All of them are set
// once in initTestCase and shared by every test function.
class TestTop250 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    std::shared_ptr<VideoRepository> m_videos;
    // Scheme and host of the service's config URL; ranking prefixes every poster and backdrop path
    // with it, so the image URLs point at the fake service's host.
    QString m_pictures;

    // Builds count posts with ids 301, 302 and so on. Each of ranks 2 to 6 leaves one field
    // unusual: rank 2 has no title, rank 3 has id 0, rank 4 no rate, rank 5 no years and rank 6 no
    // backdrop. With count 7, rank 7 is ordinary: id 307, rate "8.7", year 1997.
    QJsonArray ranking(int count) const
    {
        QJsonArray out;
        for (int i = 1; i <= count; ++i) {
            // The rate takes the last digit of the rank, so rank 12 reads "8.2". Every post
            // carries genre ids 1 to 5.
            QJsonObject post{{QStringLiteral("id"), i == 3 ? 0 : 300 + i},
                             {QStringLiteral("title"), i == 2 ? QString() : QStringLiteral("Ranked %1").arg(i)},
                             {QStringLiteral("fa_title"), QString::fromUtf8("رتبه %1").arg(i)},
                             {QStringLiteral("imdb_rate"), i == 4 ? QString() : QStringLiteral("8.%1").arg(i % 10)},
                             {QStringLiteral("genres_id"), QJsonArray{1, 2, 3, 4, 5}},
                             {QStringLiteral("years"), i == 5 ? QJsonArray{} : QJsonArray{1990 + i}},
                             {QStringLiteral("thumbnail"), QString(m_pictures + QStringLiteral("/media/posters/r%1.jpg").arg(i))}};
            // Rank 6 leaves the bg_thumbnail key out entirely rather than sending it empty.
            if (i != 6)
                post.insert(QStringLiteral("bg_thumbnail"), QString(m_pictures + QStringLiteral("/media/backdrops/r%1.jpg").arg(i)));
            out.append(post);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window opens only where a test function asks for it.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        // RemovePath keeps scheme, host and port and drops the path, so the image paths built in
        // ranking can be appended directly.
        m_pictures = QUrl(m_service->configUrl()).adjusted(QUrl::RemovePath).toString();
        m_videos = m_app->get<VideoRepository>();
    }

    // QTest calls this before every test function and before every data row of one.
    void init() { m_app->beforeEach(); }

    void cleanupTestCase() { m_app.reset(); }

    // Each type asks its own ranking; a failure shows the message, an empty answer no title.
    void loads_data()
    {
        QTest::addColumn<Top250Type>("type");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("movies") << Top250Type::movies << QStringLiteral("getTop250Movies") << QStringLiteral("titles");
        QTest::newRow("series") << Top250Type::series << QStringLiteral("getTop250Series") << QStringLiteral("titles");
        QTest::newRow("empty") << Top250Type::movies << QStringLiteral("getTop250Movies") << QStringLiteral("empty");
        QTest::newRow("refused") << Top250Type::series << QStringLiteral("getTop250Series") << QStringLiteral("refused");
    }
    // Checks the full life of one load: Initial before load, Loading right after it, then Error
    // carrying the service's message or Success with the answer's items.
    void loads()
    {
        QFETCH(Top250Type, type);
        QFETCH(QString, operation);
        QFETCH(QString, outcome);
        Top250Bloc bloc(m_videos, type);
        QCOMPARE(bloc.state().status, Status::Initial);
        if (outcome == QLatin1String("refused"))
            m_service->refuseNext(operation, QString::fromUtf8("فهرست در دسترس نیست"));
        else
            m_service->answerNext(operation, outcome == QLatin1String("empty") ? QJsonArray{} : ranking(7));
        bloc.load();
        // load sets Loading synchronously, before any answer arrives; checking it after the wait
        // would miss it.
        QCOMPARE(bloc.state().status, Status::Loading);
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status != Status::Loading; }));
        if (outcome == QLatin1String("refused")) {
            QCOMPARE(bloc.state().status, Status::Error);
            QCOMPARE(bloc.state().message, QString::fromUtf8("فهرست در دسترس نیست"));
            return;
        }
        QCOMPARE(bloc.state().status, Status::Success);
        // An empty array still ends in Success, just with no items.
        QCOMPARE(bloc.model().items().size(), outcome == QLatin1String("empty") ? 0 : 7);
        if (outcome == QLatin1String("titles"))
            QCOMPARE(bloc.model().items().first().id, 301); // the service's order
    }

    // The first answer is held under the tag "late" until release, so it is still pending when the
    // bloc closes. A closed bloc must neither emit nor fill its model once that answer is
    // released.
    void closedBlocEmitsNothing()
    {
        auto bloc = std::make_unique<Top250Bloc>(m_videos, Top250Type::movies);
        m_service->answerNext(QStringLiteral("getTop250Movies"), ranking(3), QStringLiteral("late"));
        bloc->load();
        // The spy is attached after load, so the Loading change that load emits is not counted.
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->close();
        m_service->release(QStringLiteral("late"));
        // A second load through the same service is awaited to success, which gives the released
        // "late" answer time to be delivered before the counts are checked.
        Top250Bloc other(m_videos, Top250Type::movies);
        m_service->answerNext(QStringLiteral("getTop250Movies"), ranking(1));
        other.load();
        QVERIFY(waitUntil(other, [&] { return other.state().status == Status::Success; }));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(bloc->model().items().size(), 0);
    }

    void columns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // Rows sit on both sides of each breakpoint: 899 gives one column and 900 two, 1399 two
        // and 1400 three.
        QTest::newRow("899") << 899.0 << 1;
        QTest::newRow("900") << 900.0 << 2;
        QTest::newRow("1399") << 1399.0 << 2;
        QTest::newRow("1400") << 1400.0 << 3;
    }
    void columns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(Top250Layout::columns(width), columns);
    }

    void rankBadge_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<qreal>("spacing");
        // The badge widens and its font shrinks as the rank gains digits. One digit gives width 32
        // at size 20, two digits 38 at 17, and three digits 46 at 14 with letter spacing -0.6.
        // Rows 10 and 99 pin both ends of the two-digit range.
        QTest::newRow("9") << 9 << 32 << 20 << 0.0;
        QTest::newRow("10") << 10 << 38 << 17 << 0.0;
        QTest::newRow("99") << 99 << 38 << 17 << 0.0;
        QTest::newRow("100") << 100 << 46 << 14 << -0.6;
    }
    void rankBadge()
    {
        QFETCH(int, rank);
        QFETCH(int, width);
        QFETCH(int, fontSize);
        QFETCH(qreal, spacing);
        const RankBadge badge = Top250Layout::badge(rank);
        QCOMPARE(badge.width, width);
        QCOMPARE(badge.fontSize, fontSize);
        QCOMPARE(badge.letterSpacing, spacing);
    }

    void cardTexts()
    {
        Genre g;
        auto tempDb = std::make_shared<TempDb>();
        for (const auto &[id, name] : {std::pair{1, "a"}, {2, ""}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}}) {
            g.id = id;
            g.name = QString::fromLatin1(name);
            tempDb->genres.append(g);
        }
        const Top250Layout layout(tempDb, nullptr);
        Post post;
        post.genresId = {9, 1, 2, 3, 4, 5, 6};
        // Id 9 is unknown and id 2 has an empty name, so both are skipped. At most four names are
        // kept, so the known genre 6 ("f") is dropped.
        QCOMPARE(layout.genreNames(post), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
        QCOMPARE(Top250Layout::yearLabel(post), QString());
        post.years = {0};
        // A year of 0 is shown as no year, just like an empty list.
        QCOMPARE(Top250Layout::yearLabel(post), QString());
        post.years = {2001};
        QCOMPARE(Top250Layout::yearLabel(post), QStringLiteral("2001"));
        post.faTitle = QString::fromUtf8("فارسی");
        QCOMPARE(Top250Layout::name(post), QString::fromUtf8("فارسی"));
        post.thumbnail = QStringLiteral("t");
        // With no backdrop set, the background falls back to the thumbnail.
        QCOMPARE(Top250Layout::background(post), QStringLiteral("t"));
    }

    // Both routes in the main layout, right to left.
    void screenshots()
    {
        Genre drama;
        drama.id = 1;
        drama.name = QString::fromUtf8("درام");
        Genre crime;
        crime.id = 3;
        crime.name = QString::fromUtf8("جنایی");
        // Only ids 1 and 3 get names, so cards show at most these two of their five genre ids.
        m_app->get<TempDb>()->genres = {drama, crime};
        QVERIFY(m_app->openWindow());
        AppWindow &app = m_app->ui();

        m_service->answerNext(QStringLiteral("getTop250Movies"), ranking(12));
        Router::instance().go(QStringLiteral("/top-250/movies"));
        QTRY_VERIFY(app.shown(QStringLiteral("top250Grid")));
        QCOMPARE(app.shown(QStringLiteral("top250Heading"))->property("text").toString(), QString::fromUtf8("۲۵۰ فیلم برتر"));
        QTRY_COMPARE(app.shown(QStringLiteral("top250Grid"))->property("count").toInt(), 12);
        // At least four cards must be instantiated before positions and posters are read.
        QTRY_VERIFY(app.findAll(QStringLiteral("top250Card")).size() >= 4);
        // 1200 wide: two columns; the first card at the right.
        QQuickItem *first = app.findAll(QStringLiteral("top250Card")).first();
        QVERIFY(AppWindow::sceneRect(first).right() > 1000);
        QCOMPARE(app.findAll(QStringLiteral("rankText")).first()->property("text").toString(), QStringLiteral("1"));
        const auto postersShown = [&app] {
            int ready = 0;
            for (QQuickItem *poster : app.findAll(QStringLiteral("rankPoster")))
                ready += poster->property("status").toInt() == 1 ? 1 : 0;
            return ready >= 4;
        };
        // Posters load over the network from the fake host, hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(postersShown(), 20000);
        app.grab(QStringLiteral("top250_movies.png"));

        // A tap opens the title page with the card's title; one the catalogue lacks (id 0) stays.
        const auto cardOfRank = [&app](int rank) -> QQuickItem * {
            for (QQuickItem *card : app.findAll(QStringLiteral("top250Card"))) {
                if (card->property("rank").toInt() == rank)
                    return card;
            }
            return nullptr;
        };
        // Rank 3 is the post built with id 0.
        QQuickItem *lacking = cardOfRank(3);
        QVERIFY(lacking);
        QVERIFY(QMetaObject::invokeMethod(lacking, "clicked"));
        QCOMPARE(Router::instance().path(), QStringLiteral("/top-250/movies"));
        QVERIFY(QMetaObject::invokeMethod(cardOfRank(1), "clicked"));
        QCOMPARE(Router::instance().path(), QStringLiteral("/post-details"));
        // The details route receives the tapped card's Post; rank 1 carries id 301.
        QCOMPARE(Router::instance().top()->argument().value<Post>().id, 301);

        // An empty series answer must show the empty view rather than a grid.
        m_service->answerNext(QStringLiteral("getTop250Series"), QJsonArray{});
        Router::instance().go(QStringLiteral("/top-250/series"));
        QTRY_VERIFY(app.shown(QStringLiteral("top250Empty")));
        QCOMPARE(app.shown(QStringLiteral("top250Heading"))->property("text").toString(), QString::fromUtf8("۲۵۰ سریال برتر"));
        app.grab(QStringLiteral("top250_series_empty.png"));
        m_app->closeWindow();
        // Clears the genres set at the start, so later tests on the shared app do not see them.
        m_app->get<TempDb>()->genres.clear();
    }
};

QTEST_MAIN(TestTop250)
#include "tst_top250.moc"
