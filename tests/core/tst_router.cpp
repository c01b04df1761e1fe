/*
 * Checks the program's route table and the Router built on it. Each test builds its own Router
 * from appRoutes(), or from a hand-made list of RouteDef entries. It drives the router with go,
 * push, pushForResult and pop, then inspects the RoutePage on top: its path, source, title,
 * argument and bloc. A route's builder turns the QVariant extra into a typed argument and a title;
 * when it cannot, the page falls back to a placeholder or the error page, and expectedSource
 * records which routes have a real screen. The stack tests follow location, base location, depth
 * and the lifetime of each page's bloc.
 */
#include "core/route_extras.h"
#include "core/route_paths.h"
#include "core/router.h"
#include "main/routes.h"
#include "screen/user_lists/bloc/user_list_editor_args.h"
#include "data/remote/model/videos/post.h"
#include "support/wait.h"
#include "screen/splash/splash_routes.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <variant>

using namespace Qt::StringLiterals;
using RouteExtras::TaxonomyPostsArgs;
using RouteExtras::TicketDetails;
using RouteExtras::UserListPosts;

namespace {

// Empty state type, so FakeBloc can be a Bloc that holds nothing.
struct NoState
{
};

// Minimal Bloc whose only event is std::monostate and whose dispatch ignores it; the lifetime test
// uses it to count creations and watch the closed signal without any screen logic.
class FakeBloc : public Bloc<NoState, std::variant<std::monostate>>
{
public:
    FakeBloc() : Bloc(NoState{}) {}

protected:
    void dispatch(std::variant<std::monostate>) override {}
};

// Lets a test row write an argument map inline as a braced list of key and value pairs.
QVariantMap map(std::initializer_list<std::pair<const QString, QVariant>> entries)
{
    return QVariantMap(entries);
}

// Titles the routes show when their extra is missing or rejected; the data rows compare page
// titles against these exact strings.
const QString kDetails = QString::fromUtf8("جزئیات");
const QString kTicketDetails = QString::fromUtf8("جزئیات تیکت");
const QString kPlayer = QString::fromUtf8("پخش‌کننده");
const QString kList = QString::fromUtf8("لیست");
const QString kMyList = QString::fromUtf8("لیست من");
const QString kArchive = QString::fromUtf8("آرشیو");
// Screen shared by /taxonomy-posts and /post-type-archive, the only routes expected to show their
// screen even when the row's argument is invalid.
const QUrl kArchiveScreen(QStringLiteral("qrc:/qt/qml/Zelmora/screen/categories/TaxonomyPostsScreen.qml"));

// The page a route shows for an argument that it accepted: its screen where it has one.
QUrl expectedSource(const QString &path, const QVariant &argument)
{
    // The archive routes always reach their screen here, because even a non-map extra still yields
    // a default TaxonomyPostsArgs.
    if (path == QLatin1String("/taxonomy-posts") || path == QLatin1String("/post-type-archive"))
        return kArchiveScreen;
    // The ticket, top-250 and list-posts screens require an accepted argument; an invalid expected
    // argument, as for the 4.5 ticket id, means the row expects the placeholder instead.
    if (path == QLatin1String("/ticket-details") && argument.isValid())
        return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/tickets/TicketDetailsScreen.qml"));
    if (path.startsWith(QLatin1String("/top-250/")) && argument.isValid())
        return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/top250/Top250Screen.qml"));
    if (path == QLatin1String("/user-list-posts") && argument.isValid())
        return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/user_lists/UserListPostsScreen.qml"));
    // The list editor always gets its screen, since an edit request without a list still yields
    // UserListEditorArgs::create().
    if (path == QLatin1String("/user-list-items"))
        return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/user_lists/UserListEditorScreen.qml"));
    // Every other case, including /post-details and /player given a map, expects the placeholder
    // page.
    return routePlaceholderPageSource();
}

} // namespace

// Each slot builds its own Router, so no stack or location carries over from one test to the next.
class TestRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table holds the twenty-four known paths, each once, inside the main layout or not as the
    // program has them; a screen added later brings its own routes without touching this list.
    void tableHasTheKnownPaths()
    {
        const auto routes = appRoutes();
        QSet<QString> paths;
        for (const RouteDef &route : routes)
            paths.insert(route.path);
        // The set drops repeats, so equal sizes mean no path appears twice in the table.
        QCOMPARE(paths.size(), int(routes.size()));
        // Every path as links, views and the service's pages know it; only the splash, sign-in and
        // player fill the window.
        const QStringList outside{u"/splash"_s, u"/auth"_s, u"/player"_s};
        const QStringList inside{u"/main"_s, u"/search"_s, u"/genres-list"_s, u"/taxonomy-posts"_s,
                                 u"/subscription"_s, u"/profile"_s, u"/watchlist"_s, u"/recently-viewed"_s,
                                 u"/user-lists"_s, u"/user-list-items"_s, u"/user-list-posts"_s,
                                 u"/watch-status-posts"_s, u"/requests"_s, u"/notifications"_s, u"/download-manager"_s,
                                 u"/tickets"_s, u"/ticket-details"_s, u"/top-250/movies"_s, u"/top-250/series"_s,
                                 u"/post-type-archive"_s, u"/post-details"_s};
        // Three outside plus twenty-one inside; the table may hold further routes, which the
        // checks below leave alone.
        QCOMPARE(outside.size() + inside.size(), 24);
        // Only listed paths are checked for inShell; any other route passes either way.
        for (const RouteDef &route : routes) {
            if (outside.contains(route.path))
                QVERIFY2(!route.inShell, qPrintable(route.path));
            if (inside.contains(route.path))
                QVERIFY2(route.inShell, qPrintable(route.path));
        }
        // Each listed path must exist in the table, so removing one fails here.
        for (const QString &path : outside + inside)
            QVERIFY2(paths.contains(path), qPrintable(path));
        // The program starts on the splash, and only there.
        QStringList starts;
        for (const RouteDef &route : routes) {
            if (route.start)
                starts.append(route.path);
        }
        // A list rather than a flag, so a second start route, or a start on any other path, makes
        // the comparison fail.
        QCOMPARE(starts, QStringList{RoutePath::kSplash});
    }

    // QML reads each path by the name RoutePaths gives it, and core finds a path by that name.
    void qmlNamesOfThePaths_data()
    {
        // Rows cover dashed words turning into camelCase, and a slash between segments being
        // dropped, as /top-250/series gives top250Series.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("one word") << u"/main"_s << u"main"_s;
        QTest::newRow("two words") << u"/post-details"_s << u"postDetails"_s;
        QTest::newRow("three words") << u"/watch-status-posts"_s << u"watchStatusPosts"_s;
        QTest::newRow("two segments") << u"/top-250/series"_s << u"top250Series"_s;
    }
    void qmlNamesOfThePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(routePathName(path), name);
        // routePathName and pathNamed must map each row in both directions.
        const Router router(appRoutes());
        QCOMPARE(router.pathNamed(name), path);
        // Every name stands for one path.
        QSet<QString> names;
        for (const QString &each : router.paths())
            names.insert(routePathName(each));
        // Equal sizes prove no two of the router's paths collapse to the same name.
        QCOMPARE(names.size(), router.paths().size());
    }

    // Each row gives a path, the extra passed to go, and the title and typed argument the top page
    // must end up with; an invalid expected argument means the route rejected the extra.
    void routeArguments_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariant>("argument");

        // Wrong or missing arguments fall back to the route's placeholder title.
        QTest::newRow("post-details with a map") << u"/post-details"_s << QVariant(map({{u"id"_s, 5}})) << kDetails << QVariant();
        QTest::newRow("player with a map") << u"/player"_s << QVariant(map({{u"post"_s, 1}})) << kPlayer << QVariant();

        // A bare integer, or a whole double as QML numbers arrive, becomes TicketDetails with type
        // ticket; once accepted, the page title is the path itself.
        QTest::newRow("ticket id integer") << u"/ticket-details"_s << QVariant(42) << u"/ticket-details"_s
                                           << QVariant::fromValue(TicketDetails{42, u"ticket"_s});
        QTest::newRow("ticket id from QML number") << u"/ticket-details"_s << QVariant(42.0) << u"/ticket-details"_s
                                                   << QVariant::fromValue(TicketDetails{42, u"ticket"_s});
        // Inside a map, the id may be text that parses to an integer, and a missing or empty type
        // defaults to ticket.
        QTest::newRow("ticket map, id text, no type")
            << u"/ticket-details"_s << QVariant(map({{u"id"_s, u"42"_s}})) << u"/ticket-details"_s
            << QVariant::fromValue(TicketDetails{42, u"ticket"_s});
        QTest::newRow("ticket map, empty type")
            << u"/ticket-details"_s << QVariant(map({{u"id"_s, 7}, {u"type"_s, u""_s}})) << u"/ticket-details"_s
            << QVariant::fromValue(TicketDetails{7, u"ticket"_s});
        QTest::newRow("ticket map, report type")
            << u"/ticket-details"_s << QVariant(map({{u"id"_s, 7}, {u"type"_s, u"report"_s}})) << u"/ticket-details"_s
            << QVariant::fromValue(TicketDetails{7, u"report"_s});
        // Rejected ids: text that is not a whole number, a fraction, a bool, and a bare string
        // extra; each one leaves the placeholder title and no argument.
        QTest::newRow("ticket id text not a number")
            << u"/ticket-details"_s << QVariant(map({{u"id"_s, u"4x2"_s}})) << kTicketDetails << QVariant();
        QTest::newRow("ticket id fractional") << u"/ticket-details"_s << QVariant(4.5) << kTicketDetails << QVariant();
        QTest::newRow("ticket id bool") << u"/ticket-details"_s << QVariant(map({{u"id"_s, true}})) << kTicketDetails << QVariant();
        QTest::newRow("ticket text argument") << u"/ticket-details"_s << QVariant(u"42"_s) << kTicketDetails << QVariant();
        QTest::newRow("ticket none") << u"/ticket-details"_s << QVariant() << kTicketDetails << QVariant();

        // listId is read before id, a padded text id such as " 9 " gives 9, and a missing title
        // defaults to kMyList, which also becomes the page title.
        QTest::newRow("list posts by listId")
            << u"/user-list-posts"_s << QVariant(map({{u"listId"_s, 3}, {u"title"_s, u"Fav"_s}})) << u"Fav"_s
            << QVariant::fromValue(UserListPosts{3, u"Fav"_s});
        QTest::newRow("list posts by id text, default title")
            << u"/user-list-posts"_s << QVariant(map({{u"id"_s, u" 9 "_s}})) << kMyList
            << QVariant::fromValue(UserListPosts{9, kMyList});
        // An unreadable listId rejects the extra even though the id 9 would parse, because id is
        // not tried once listId is present.
        QTest::newRow("list posts listId wins over id")
            << u"/user-list-posts"_s << QVariant(map({{u"listId"_s, u"x"_s}, {u"id"_s, 9}})) << kList << QVariant();
        QTest::newRow("list posts without id") << u"/user-list-posts"_s << QVariant(map({{u"title"_s, u"a"_s}})) << kList << QVariant();
        QTest::newRow("list posts with a number") << u"/user-list-posts"_s << QVariant(3) << kList << QVariant();

        // With a taxonomy set, the taxonomy, id and title are copied; the postTypes key in the map
        // is not, so the expected value leaves it at its default.
        TaxonomyPostsArgs genre;
        genre.taxonomy = u"genres"_s;
        genre.id = 12;
        genre.title = u"Drama"_s;
        QTest::newRow("archive genre")
            << u"/taxonomy-posts"_s << QVariant(map({{u"taxonomy"_s, u"genres"_s}, {u"id"_s, 12}, {u"title"_s, u"Drama"_s}, {u"postTypes"_s, u"x"_s}}))
            << u"Drama"_s << QVariant::fromValue(genre);
        TaxonomyPostsArgs actor;
        actor.taxonomy = u"actor"_s;
        actor.id = 77;
        QTest::newRow("archive id as text") << u"/taxonomy-posts"_s << QVariant(map({{u"taxonomy"_s, u"actor"_s}, {u"id"_s, u"77"_s}}))
                                            << kArchive << QVariant::fromValue(actor);
        // An unreadable text id becomes 0, but the argument is still accepted, unlike the ticket
        // route.
        TaxonomyPostsArgs badId = actor;
        badId.id = 0;
        QTest::newRow("archive unreadable id") << u"/taxonomy-posts"_s << QVariant(map({{u"taxonomy"_s, u"actor"_s}, {u"id"_s, u"x"_s}}))
                                               << kArchive << QVariant::fromValue(badId);
        // With an empty taxonomy the filter keys are read: true and "1" come out as "on", "yes"
        // leaves dubbed empty, and the id 5 is not kept.
        TaxonomyPostsArgs kinds;
        kinds.taxonomy = u""_s;
        kinds.title = u"Series"_s;
        kinds.postTypes = u"series"_s;
        kinds.orderBy = u"imdb_rate"_s;
        kinds.miniSerial = u"on"_s;
        kinds.free = u"on"_s;
        kinds.dubbed = u""_s;
        QTest::newRow("archive of title kinds")
            << u"/post-type-archive"_s
            << QVariant(map({{u"title"_s, u"Series"_s}, {u"postTypes"_s, u"series"_s}, {u"orderBy"_s, u"imdb_rate"_s}, {u"miniSerial"_s, true},
                             {u"free"_s, u"1"_s}, {u"dubbed"_s, u"yes"_s}, {u"id"_s, 5}}))
            << u"Series"_s << QVariant::fromValue(kinds);
        // A non-map extra still gives a default TaxonomyPostsArgs under the archive's placeholder
        // title.
        QTest::newRow("archive default for a non-map") << u"/taxonomy-posts"_s << QVariant(5) << kArchive
                                                       << QVariant::fromValue(TaxonomyPostsArgs{});

        // Edit mode without a list turns into create; with a list it stays edit for that list.
        // Both pages take the path as their title.
        QTest::newRow("list editor: edit without a list opens a new one")
            << u"/user-list-items"_s << QVariant(map({{u"mode"_s, u"edit"_s}})) << u"/user-list-items"_s
            << QVariant::fromValue(UserListEditorArgs::create());
        UserList edited;
        edited.id = 4;
        QTest::newRow("list editor: edit with a list")
            << u"/user-list-items"_s << QVariant(map({{u"mode"_s, u"edit"_s}, {u"list"_s, QVariant::fromValue(edited)}}))
            << u"/user-list-items"_s << QVariant::fromValue(UserListEditorArgs::edit(edited));
        // The top-250 routes ignore the extra: the path alone picks the Top250Type, and the title
        // is empty.
        QTest::newRow("top 250 movies") << u"/top-250/movies"_s << QVariant() << QString()
                                        << QVariant::fromValue(RouteExtras::Top250Type::movies);
        QTest::newRow("top 250 series") << u"/top-250/series"_s << QVariant() << QString()
                                        << QVariant::fromValue(RouteExtras::Top250Type::series);
    }

    void routeArguments()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, extra);
        QFETCH(QString, title);
        QFETCH(QVariant, argument);

        Router router(appRoutes());
        router.go(path, extra);
        RoutePage *page = router.top();
        QVERIFY(page);
        QCOMPARE(page->path(), path);
        // The expected source goes through expectedSource, so for routes that need an argument, a
        // rejected extra expects the placeholder.
        QCOMPARE(page->source(), expectedSource(path, argument));
        QCOMPARE(page->title(), title);
        QCOMPARE(page->argument(), argument);
    }

    // A Post opens the title page with the entry as its argument.
    void postDetailsWithAPostShowsTheTitlePage()
    {
        Post post;
        post.id = 5;
        post.faTitle = u"فیلم"_s;
        Router router(appRoutes());
        // The route accepts a Post itself, not only a map, and the resulting page declares a bloc
        // route.
        router.go(u"/post-details"_s, QVariant::fromValue(post));
        RoutePage *page = router.top();
        QVERIFY(page);
        QCOMPARE(page->source(), QUrl(u"qrc:/qt/qml/Zelmora/screen/post_details/PostDetailsScreen.qml"_s));
        QCOMPARE(page->argument(), QVariant::fromValue(post));
        QVERIFY(page->hasBlocRoute());
    }

    void archiveWithAWrongTextValueFailsTheConversion()
    {
        Router router(appRoutes());
        // A number under a text key such as title fails the conversion, and the router shows its
        // error page rather than the archive or the placeholder.
        router.go(QStringLiteral("/taxonomy-posts"), map({{u"taxonomy"_s, u"genres"_s}, {u"title"_s, 5}}));
        QCOMPARE(router.top()->source(), routeErrorPageSource());
        // With an empty taxonomy the other text keys are read too.
        router.go(QStringLiteral("/post-type-archive"), map({{u"postTypes"_s, 1}}));
        QCOMPARE(router.top()->source(), routeErrorPageSource());
        // With a taxonomy they are not read.
        router.go(QStringLiteral("/post-type-archive"), map({{u"taxonomy"_s, u"genres"_s}, {u"postTypes"_s, 1}}));
        QCOMPARE(router.top()->source(), kArchiveScreen);
    }

    void unknownPathShowsTheRoutersErrorPage()
    {
        Router router(appRoutes());
        router.go(QStringLiteral("/nowhere"));
        // The router shows its error page, yet location still reports the path that was asked for.
        QCOMPARE(router.top()->source(), routeErrorPageSource());
        QCOMPARE(router.location(), QStringLiteral("/nowhere"));
    }

    void customSchemeKeepsTheLastLocation()
    {
        Router router(appRoutes());
        QCOMPARE(router.lastAppLocation(), QStringLiteral("/splash"));
        router.go(QStringLiteral("/profile"));
        // A custom-scheme link, in any letter case, leaves location at the last resolved app
        // location and drops its extra, so the top page has no argument.
        router.go(QStringLiteral("ZELMORA://payment.verify?x=1"), 5);
        QCOMPARE(router.location(), QStringLiteral("/profile"));
        QCOMPARE(router.top()->argument(), QVariant());

        // Popping does not run the rule: the remembered location stays the last one resolved.
        router.push(QStringLiteral("/tickets"));
        router.pop();
        QCOMPARE(router.location(), QStringLiteral("/profile"));
        // push updates the remembered location to /tickets, but the pop does not restore /profile
        // into it.
        QCOMPARE(router.lastAppLocation(), QStringLiteral("/tickets"));
        router.go(QStringLiteral("zelmora:payment/verify"));
        QCOMPARE(router.location(), QStringLiteral("/tickets"));
        // The scheme link now resolves to the remembered /tickets, which also becomes the base of
        // the stack.
        QCOMPARE(router.baseLocation(), QStringLiteral("/tickets"));
    }

    void locationsForTheMainLayout()
    {
        Router router(appRoutes());
        QSignalSpy changed(&router, &Router::locationChanged);
        // go replaces the stack with one page, so there is nothing to pop yet.
        router.go(QStringLiteral("/main?tab=1"));
        QVERIFY(!router.canPop());
        router.push(QStringLiteral("/post-details"));
        router.push(QStringLiteral("/player"));
        QCOMPARE(router.depth(), 3);
        QVERIFY(router.canPop());
        QCOMPARE(router.path(), QStringLiteral("/player"));
        // /player fills the window, so topInShell follows the top page, not the base.
        QVERIFY(!router.topInShell());
        QCOMPARE(router.baseLocation(), QStringLiteral("/main?tab=1"));
        // baseLocation keeps the query string, while basePath drops it.
        QCOMPARE(router.basePath(), QStringLiteral("/main"));
        router.pop();
        QCOMPARE(router.path(), QStringLiteral("/post-details"));
        QVERIFY(router.topInShell());
        // go replaces the whole stack, leaving depth at 1.
        router.go(QStringLiteral("/genres-list"));
        QCOMPARE(router.depth(), 1);
        // Five changes: go /main, two pushes, one pop and go /genres-list each emit
        // locationChanged once.
        QCOMPARE(changed.count(), 5);
        // Nothing to pop: stays.
        router.pop();
        QCOMPARE(router.depth(), 1);
    }

    void blocsLiveExactlyAsLongAsTheirPage()
    {
        int made = 0;
        FakeBloc shared;
        std::vector<RouteDef> routes;
        // Route /a makes a fresh FakeBloc for each page through createBloc, counting the calls in
        // made.
        routes.push_back({QStringLiteral("/a"), true, [&made](const QVariant &) -> std::optional<RouteBuild> {
                              RouteBuild build{routePlaceholderPageSource(), QStringLiteral("a"), {}, {}, {}};
                              build.createBloc = [&made] {
                                  ++made;
                                  return std::make_unique<FakeBloc>();
                              };
                              return build;
                          }});
        // /downloads hands out the single FakeBloc that this test owns, through sharedBloc instead
        // of createBloc.
        routes.push_back({QStringLiteral("/downloads"), true, [&shared](const QVariant &) -> std::optional<RouteBuild> {
                              RouteBuild build{routePlaceholderPageSource(), QStringLiteral("d"), {}, {}, {}};
                              build.sharedBloc = [&shared] { return &shared; };
                              return build;
                          }});
        Router router(std::move(routes));

        router.go(QStringLiteral("/a"));
        // Made when the screen first asks, not when the page is built.
        QCOMPARE(made, 0);
        QPointer<BlocBase> first = router.top()->bloc();
        QVERIFY(first);
        // A second call to bloc() returns the same object without making another.
        QCOMPARE(router.top()->bloc(), first.data());
        QCOMPARE(made, 1);

        router.push(QStringLiteral("/downloads"));
        QCOMPARE(router.top()->bloc(), &shared);
        router.push(QStringLiteral("/a"));
        QPointer<BlocBase> second = router.top()->bloc();
        QCOMPARE(made, 2);
        QSignalSpy secondClosed(second.data(), &BlocBase::closed);

        // Popping the second /a page closes only the bloc that page made, not the first page's.
        router.pop();
        QCOMPARE(secondClosed.count(), 1);
        QVERIFY(!first->isClosed());
        // Popping /downloads leaves the shared bloc open.
        router.pop();
        QVERIFY(!shared.isClosed());

        // Replacing the stack closes what the removed pages made.
        RoutePage *bottom = router.top();
        QSignalSpy firstClosed(first.data(), &BlocBase::closed);
        // go removes the bottom /a page and closes the bloc it made.
        router.go(QStringLiteral("/downloads"));
        QCOMPARE(firstClosed.count(), 1);
        // A page that left makes no new container.
        QCOMPARE(bottom->bloc(), nullptr);
        // The new /a page has not asked for a bloc, so made stays 2, and the shared bloc is still
        // open.
        router.go(QStringLiteral("/a"));
        QVERIFY(!shared.isClosed());
        QCOMPARE(made, 2);
        // The closed bloc is polled until its QPointer goes null, since its deletion may wait for
        // queued events.
        QTRY_VERIFY(first.isNull());
    }

    void pushWaitsForThePopResult()
    {
        Router router(appRoutes());
        router.go(QStringLiteral("/main"));
        QVariant result = QStringLiteral("unset");
        bool done = false;
        auto waiter = [&]() -> QCoro::Task<void> {
            // The coroutine suspends at co_await after the push, so the caller sees /player on top
            // before any result arrives.
            result = co_await router.pushForResult(QStringLiteral("/player"));
            done = true;
        };
        auto task = waiter();
        QVERIFY(!done);
        QCOMPARE(router.path(), QStringLiteral("/player"));
        // pop's argument becomes the awaited value; the waiter is polled because it may resume
        // only once events are processed.
        router.pop(QStringLiteral("watched"));
        QTRY_VERIFY(done);
        QCOMPARE(result, QVariant(QStringLiteral("watched")));

        // A page removed by go() completes its waiter with no result.
        done = false;
        auto task2 = waiter();
        // go removes the /player page pushed by the second waiter, which then resumes with an
        // invalid QVariant.
        router.go(QStringLiteral("/main"));
        QTRY_VERIFY(done);
        QVERIFY(!result.isValid());
    }
};

// No GUI application is created; the router and the blocs run on the core event loop.
QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
