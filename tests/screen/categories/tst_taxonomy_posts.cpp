/*
 * Drives the archive list of a taxonomy or of title kinds through the fake service: how pages join
 * and end, which address each mode and filter choice requests, the category tiles' colours, and
 * the categories page and an archive shown in a window. A queued fake answer must always come
 * before the load or loadMore that consumes it; the page helper builds those answers, and the
 * archive-request helper reads back what the bloc asked for. Every test function starts with the
 * app's per-test preparation, and only the screenshot test opens a window, closing it at its end.
 */
#include "core/route_extras.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "screen/categories/bloc/taxonomy_posts_bloc.h"
#include "screen/categories/categories_catalogue.h"
#include "support/bloc_wait.h"
#include "support/keys.h"
#include "support/test_app.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using RouteExtras::TaxonomyPostsArgs;
using Status = PagedListState::Status;

namespace {

// With no taxonomy, the bloc requests the title-kind archive; the rows below expect
// "/api/archive/movies" when no post types are given and the given word, such as "series",
// otherwise.
TaxonomyPostsArgs titleKinds(const QString &postTypes = {})
{
    TaxonomyPostsArgs args;
    args.taxonomy.clear();
    args.postTypes = postTypes;
    return args;
}

} // namespace

class TestTaxonomyPosts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    std::shared_ptr<VideoRepository> m_videos;
    QString m_pictures; // the fake's picture address

    // One post object per key, in the keys' order, duplicates kept; the rating's decimal is the
    // key modulo 10 (key 13 gives "7.3"), and thumbnails point at the fake's own picture address.
    QJsonArray page(const Keys &keys) const
    {
        QJsonArray out;
        for (const int key : keys) {
            out.append(QJsonObject{{QStringLiteral("id"), key},
                                   {QStringLiteral("title"), QStringLiteral("Title %1").arg(key)},
                                   {QStringLiteral("fa_title"), QString::fromUtf8("عنوان %1").arg(key)},
                                   {QStringLiteral("imdb_rate"), QStringLiteral("7.%1").arg(key % 10)},
                                   {QStringLiteral("genres_id"), QJsonArray{1, 2}},
                                   {QStringLiteral("thumbnail"), QString(m_pictures + QStringLiteral("/media/posters/t%1.jpg").arg(key))}});
        }
        return out;
    }

    // Path and query of each request to the archive, in order.
    QStringList archiveRequests() const
    {
        QStringList out;
        for (const QJsonValue &value : m_service->requests()) {
            const QJsonObject request = value.toObject();
            const QString path = request.value(QStringLiteral("path")).toString();
            // Only archive paths count; the raw query follows a '?', so each entry compares
            // directly with the strings in requests_data.
            if (path.startsWith(QLatin1String("/api/archive/")))
                out.append(path + QLatin1Char('?') + request.value(QStringLiteral("raw_query")).toString());
        }
        return out;
    }

    // The answer name depends on the mode: "getPosts" for title kinds, "getPostWithTaxonomy" when
    // a taxonomy is set. It is queued before load so the first page gets it.
    std::unique_ptr<TaxonomyPostsBloc> loaded(const TaxonomyPostsArgs &args, const Keys &first)
    {
        auto bloc = std::make_unique<TaxonomyPostsBloc>(m_videos, args);
        m_service->answerNext(args.taxonomy.isEmpty() ? QStringLiteral("getPosts") : QStringLiteral("getPostWithTaxonomy"),
                              page(first));
        bloc->load();
        // A failed wait yields nullptr, which callers check with QVERIFY before use.
        if (!waitUntil(*bloc, [&] { return bloc->state().status == Status::Success; }))
            return nullptr;
        return bloc;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window opens only where a test function asks for it.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        // Keeps only the scheme and host of the fake's configuration address, so the pictures
        // named in the fake posts are served by the same fake.
        m_pictures = QUrl(m_service->configUrl()).adjusted(QUrl::RemovePath).toString();
        m_videos = m_app->get<VideoRepository>();
    }

    void init() { m_app->beforeEach(); }

    void cleanupTestCase() { m_app.reset(); }

    // The archive's end and append rules (mended): a later page adds only the titles not shown yet,
    // and ends the paging when it brings none.
    void endAndAppendRules_data()
    {
        QTest::addColumn<Keys>("first");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<Keys>("second");
        QTest::addColumn<Keys>("afterSecond");
        QTest::addColumn<bool>("moreAfterSecond");
        // The second page holds only titles already shown, so nothing is added and paging ends.
        QTest::newRow("titles shown before are not shown again, and end")
            << Keys{1, 2, 3} << true << Keys{3, 2} << Keys{1, 2, 3} << false;
        // Of 3 and 4 only 4 is new; it is appended and paging goes on.
        QTest::newRow("one new title: only it joins")
            << Keys{1, 2, 3} << true << Keys{3, 4} << Keys{1, 2, 3, 4} << true;
        QTest::newRow("an empty page ends") << Keys{1, 2} << true << Keys{} << Keys{1, 2} << false;
        // An empty first page leaves nothing to page through, so hasMore is false from the start.
        QTest::newRow("an empty first page") << Keys{} << false << Keys{} << Keys{} << false;
    }
    void endAndAppendRules()
    {
        QFETCH(Keys, first);
        QFETCH(bool, moreAfterFirst);
        QFETCH(Keys, second);
        QFETCH(Keys, afterSecond);
        QFETCH(bool, moreAfterSecond);
        auto bloc = loaded(TaxonomyPostsArgs::genre(12, QStringLiteral("G")), first);
        QVERIFY(bloc);
        QCOMPARE(keysOf(*bloc), first);
        QCOMPARE(bloc->state().hasMore, moreAfterFirst);
        // Once paging has ended, loadMore sends nothing: the status stays Success and the first
        // request is the only one.
        if (!moreAfterFirst) {
            bloc->loadMore();
            QCOMPARE(bloc->state().status, Status::Success);
            QCOMPARE(archiveRequests().size(), 1);
            return;
        }
        m_service->answerNext(QStringLiteral("getPostWithTaxonomy"), page(second));
        bloc->loadMore();
        // The status turns to LoadingMore at once, before the reply is handled.
        QCOMPARE(bloc->state().status, Status::LoadingMore);
        QVERIFY(waitUntil(*bloc, [&] { return bloc->state().status == Status::Success; }));
        QCOMPARE(keysOf(*bloc), afterSecond);
        QCOMPARE(bloc->state().hasMore, moreAfterSecond);
        // The later request must be the archive's second page.
        QVERIFY(archiveRequests().last().endsWith(QLatin1String("page=2")));
    }

    // What each mode asks for, before and after a choice in the filter bar.
    void requests_data()
    {
        QTest::addColumn<TaxonomyPostsArgs>("args");
        // The choice's order matches changeFilters' arguments; a post type of -1 chooses no kind,
        // and the title-kind rows show that it falls back to the given words.
        QTest::addColumn<QVariantList>("choice"); // postType, genreId, orderBy, imdb; empty: none
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("shownGenre");

        const QVariantList none;
        QTest::newRow("genre archive") << TaxonomyPostsArgs::genre(12, QStringLiteral("G")) << none
                                       << QStringLiteral("/api/archive/genres/12?genre=0&type=&order_by=&imdb=0&page=1")
                                       << 12;
        // In a genre archive the chosen genre 5 is not sent (genre=0) and the shown genre stays
        // 12, because the path's genre is locked.
        QTest::newRow("genre archive: the genre stays in the path, the kind goes as type")
            << TaxonomyPostsArgs::genre(12, QStringLiteral("G"))
            << QVariantList{int(PostType::series), 5, QStringLiteral("imdb_rate"), 7}
            << QStringLiteral("/api/archive/genres/12?genre=0&type=series&order_by=imdb_rate&imdb=7&page=1") << 12;
        TaxonomyPostsArgs actor;
        actor.taxonomy = QStringLiteral("actor");
        actor.id = 77;
        actor.orderBy = QStringLiteral("date");
        // Any other taxonomy keeps its id in the path and sends the chosen genre, here 3, in the
        // query.
        QTest::newRow("another taxonomy: the chosen genre is sent")
            << actor << QVariantList{-1, 3, QStringLiteral("date"), 0}
            << QStringLiteral("/api/archive/actor/77?genre=3&type=&order_by=date&imdb=0&page=1") << 3;
        QTest::newRow("title kinds, none given: movies") << titleKinds() << none
            << QStringLiteral("/api/archive/movies?genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type="
                              "&mini_serial=&free=&is_dubbed=&page=1")
            << 0;
        TaxonomyPostsArgs section = titleKinds(QStringLiteral("series"));
        section.broadcastStatus = QStringLiteral("ongoing,ended");
        section.dlboxType = QStringLiteral("dubbed");
        section.miniSerial = QStringLiteral("on");
        section.free = QStringLiteral("on");
        section.dubbed = QStringLiteral("on");
        section.orderBy = QStringLiteral("popular");
        // The comma in the broadcast status reaches the query encoded as %2C.
        QTest::newRow("a home section's conditions")
            << section << none
            << QStringLiteral("/api/archive/series?genre=0&imdb=0&order_by=popular&broadcast_status=ongoing%2Cended"
                              "&dlbox_type=dubbed&mini_serial=on&free=on&is_dubbed=on&page=1")
            << 0;
        QTest::newRow("a chosen kind replaces the path word")
            << titleKinds(QStringLiteral("series")) << QVariantList{int(PostType::anime), 2, QString(), 8}
            << QStringLiteral("/api/archive/anime?genre=2&imdb=8&order_by=&broadcast_status=&dlbox_type="
                              "&mini_serial=&free=&is_dubbed=&page=1")
            << 2;
        QTest::newRow("all kinds again: back to the given words")
            << titleKinds(QStringLiteral("series")) << QVariantList{-1, 0, QString(), 0}
            << QStringLiteral("/api/archive/series?genre=0&imdb=0&order_by=&broadcast_status=&dlbox_type="
                              "&mini_serial=&free=&is_dubbed=&page=1")
            << 0;
    }
    void requests()
    {
        QFETCH(TaxonomyPostsArgs, args);
        QFETCH(QVariantList, choice);
        QFETCH(QString, request);
        QFETCH(int, shownGenre);
        TaxonomyPostsBloc bloc(m_videos, args);
        QCOMPARE(bloc.state().status, Status::Initial);
        // Before any load the genre is never locked, not even for a genre archive.
        QCOMPARE(bloc.state().lockGenre(), false);
        // changeFilters starts a load on its own, so load is called only when there is no choice.
        if (!choice.isEmpty()) {
            bloc.changeFilters(choice[0].toInt(), choice[1].toInt(), choice[2].toString(), choice[3].toInt());
        } else {
            bloc.load();
        }
        QCOMPARE(bloc.state().status, Status::Loading);
        QCOMPARE(bloc.state().genreId(), shownGenre);
        // After loading starts, the genre is locked only for the "genres" taxonomy.
        QCOMPARE(bloc.state().lockGenre(), args.taxonomy == QLatin1String("genres"));
        // Waiting past Loading lets the request reach the fake, which must then have recorded
        // exactly one.
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status != Status::Loading; }));
        QCOMPARE(archiveRequests(), QStringList{request});
    }

    void categoryTiles()
    {
        const auto tempDb = std::make_shared<TempDb>();
        Categories categories(tempDb, nullptr);
        // The tile colours repeat every eight: tile 8 matches tile 0, while neighbouring tiles
        // differ.
        QCOMPARE(categories.tileColours(8), categories.tileColours(0));
        QVERIFY(categories.tileColours(1) != categories.tileColours(0));
        // A fresh TempDb holds no genres.
        QVERIFY(categories.genres().isEmpty());
    }

    // The categories page and an archive in the main layout, right to left; scrolling the archive to
    // its end asks for the next page.
    void screenshots()
    {
        Genre drama;
        drama.id = 1;
        drama.name = QString::fromUtf8("درام");
        drama.backgroundUrl = m_pictures + QStringLiteral("/media/genres/drama.jpg");
        // Drama is the first genre and the only one with a background picture; the loop appends
        // nine more with ids 2 to 10, making the ten cards expected below.
        m_app->get<TempDb>()->genres = {drama};
        const QStringList names = {QString::fromUtf8("کمدی"), QString::fromUtf8("جنایی"), QString::fromUtf8("خانوادگی"),
                                   QString::fromUtf8("علمی تخیلی"), QString::fromUtf8("هیجان انگیز"),
                                   QString::fromUtf8("ترسناک"), QString::fromUtf8("مستند"), QString::fromUtf8("تاریخی"),
                                   QString::fromUtf8("انیمیشن")};
        for (int i = 0; i < names.size(); ++i) {
            Genre g;
            g.id = i + 2;
            g.name = names[i];
            m_app->get<TempDb>()->genres.append(g);
        }
        QVERIFY(m_app->openWindow(QStringLiteral("/genres-list")));
        AppWindow &app = m_app->ui();
        QTRY_VERIFY(app.shown(QStringLiteral("categoriesGrid")));
        QTRY_COMPARE(app.findAll(QStringLiteral("categoryCard")).size(), 10);
        // The first tile at the right.
        QVERIFY(AppWindow::sceneRect(app.findAll(QStringLiteral("categoryCard")).first()).right() > 1000);
        app.grab(QStringLiteral("categories.png"));

        // More than fills the grid, so no page is asked until the user scrolls.
        m_service->answerNext(QStringLiteral("getPostWithTaxonomy"), page(range(1, 40)));
        // The first tile opens its genre's archive.
        QVERIFY(QMetaObject::invokeMethod(app.findAll(QStringLiteral("categoryCard")).first(), "clicked"));
        // The click must produce the archive grid; the heading then names the clicked genre.
        QTRY_VERIFY(app.shown(QStringLiteral("archiveGrid")));
        QCOMPARE(app.shown(QStringLiteral("archiveHeading"))->property("text").toString(), drama.name);
        // Waits for a thumbnail to report status 1 before the grab, so a loaded picture is in the
        // screenshot.
        QTRY_VERIFY(app.shown(QStringLiteral("thumbnail")) && app.shown(QStringLiteral("thumbnail"))->property("status").toInt() == 1);
        app.grab(QStringLiteral("archive.png"));
        // Forty posts fill the grid, so no second page has been requested yet.
        QCOMPARE(archiveRequests().size(), 1);

        m_service->answerNext(QStringLiteral("getPostWithTaxonomy"), page(range(41, 46)));
        QQuickItem *grid = app.shown(QStringLiteral("archiveGrid"));
        // Setting contentY to contentHeight minus the grid's height scrolls to the end, which
        // makes the archive request page 2.
        grid->setProperty("contentY", grid->property("contentHeight").toReal() - grid->height());
        QTRY_VERIFY(archiveRequests().size() >= 2);
        QVERIFY(archiveRequests().at(1).endsWith(QLatin1String("page=2")));
        // Still at the end after the short page: the next one is asked too, and comes back empty.
        QTRY_COMPARE(grid->property("count").toInt(), 46);
        app.grab(QStringLiteral("archive_more.png"));

        // With the genres cleared, routing to the list again must show its empty state.
        m_app->get<TempDb>()->genres.clear();
        Router::instance().go(QStringLiteral("/genres-list"));
        QTRY_VERIFY(app.shown(QStringLiteral("categoriesEmpty")));
        m_app->closeWindow();
    }
};

QTEST_MAIN(TestTaxonomyPosts)
#include "tst_taxonomy_posts.moc"
