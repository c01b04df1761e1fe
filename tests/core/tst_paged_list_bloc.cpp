/*
 * Drives the paged list bloc through the real repositories against a scripted fake service, so
 * each collection's page request goes out as it would from its screen. Each collection is wired to
 * its rules, its request name and its path, and pages are built from integer keys so shown entries
 * can be compared with plain key lists. Tests script an answer with answerNext or refuseNext; a
 * tagged answer is held until release is called with that tag, which keeps a request in flight.
 * They then call load, loadMore, remove or clearAll and compare the state, the entries, the
 * effects and the page numbers the service received. A Probe counts every answer the bloc awaits,
 * so a test can wait for answers the bloc is meant to ignore. The app is built once for the run,
 * and init resets it and the probe before each test function.
 */
#include "core/paged_list_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/categories/bloc/taxonomy_posts_bloc.h"
#include "screen/notifications/bloc/notifications_bloc.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "support/bloc_wait.h"
#include "support/effect_log.h"
#include "support/keys.h"
#include "support/test_app.h"
#include "utils/cancel_token.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

// Every test bloc is built with this category as its log target.
Q_LOGGING_CATEGORY(lcPagedTest, "zelmora.test.paged")

namespace {

using Status = PagedListState::Status;

// The collections, with the rules their blocs declare, and how this test reaches each through its
// repository.
enum class List { TaxonomyPosts, Watchlist, UserListPosts, Search, RecentlyViewed, WatchStatus, UserLists, Notifications };

// Every test reads the scripting name and the request path from here, so the bloc, the script and
// the check of the pages asked all agree on one collection.
struct Wiring
{
    // Taken from each screen bloc's own kRules, so the end and append rules under test are the
    // ones that screen's bloc declares.
    PagedListRules rules;
    QString operation; // the fake service's name of the page request
    // Request path whose received queries pagesAsked reads back. It must match what the matching
    // fetch in make sends, such as list 7 or genres 12.
    QString path;
};

// Every enumerator has a case; the empty Wiring after the switch is reached only by a value
// outside the enum.
Wiring wiringOf(List list)
{
    switch (list) {
    case List::TaxonomyPosts:
        return {TaxonomyPostsBloc::kRules, QStringLiteral("getPostWithTaxonomy"), QStringLiteral("/api/archive/genres/12")};
    case List::Watchlist:
        return {WatchlistBloc::kRules, QStringLiteral("getWatchList"), QStringLiteral("/api/watchlist/list")};
    case List::UserListPosts:
        return {UserListPostsBloc::kRules, QStringLiteral("getListPosts"), QStringLiteral("/api/lists/7/posts")};
    case List::Search:
        return {SearchBloc::kRules, QStringLiteral("search"), QStringLiteral("/api/advanced_search")};
    case List::RecentlyViewed:
        return {RecentlyViewedBloc::kRules, QStringLiteral("getRecentlyViewed"), QStringLiteral("/api/recently_viewed")};
    case List::WatchStatus:
        return {WatchStatusBloc::kRules, QStringLiteral("user_watch_status_posts"),
                QStringLiteral("/api/watch_status_posts/watched")};
    case List::UserLists:
        return {UserListsBloc::kRules, QStringLiteral("user_lists"), QStringLiteral("/api/lists")};
    case List::Notifications:
        return {NotificationsBloc::kRules, QStringLiteral("notifications"), QStringLiteral("/api/notification")};
    }
    return {};
}

// One entry of a page as the service sends it, told apart by its key.
QJsonObject entry(List list, int key)
{
    // The shapes differ by collection. Recently viewed entries also carry remaining_time, user
    // lists use an upper-case ID, and notifications have no id at all, so their key lives only in
    // the title. Every other collection shares id and title.
    switch (list) {
    case List::RecentlyViewed:
        return {{QStringLiteral("id"), key}, {QStringLiteral("title"), QStringLiteral("T%1").arg(key)},
                {QStringLiteral("remaining_time"), QStringLiteral("10")}};
    case List::UserLists:
        return {{QStringLiteral("ID"), key}, {QStringLiteral("title"), QStringLiteral("L%1").arg(key)}};
    case List::Notifications:
        // Key 7 becomes the title N7; keyOf for notifications drops the first character and reads
        // 7 back.
        return {{QStringLiteral("title"), QStringLiteral("N%1").arg(key)}, {QStringLiteral("content"), QString()},
                {QStringLiteral("diff_time"), 0}, {QStringLiteral("is_new"), false}};
    default:
        return {{QStringLiteral("id"), key}, {QStringLiteral("title"), QStringLiteral("T%1").arg(key)}};
    }
}

// Entries follow the order of the keys, so the bloc's order can be compared with the keys
// directly. An empty Keys gives an empty page, the page that ends the lists without a short-page
// rule.
QJsonArray page(List list, const Keys &keys)
{
    QJsonArray out;
    for (const int key : keys)
        out.append(entry(list, key));
    return out;
}

} // namespace

// The keys of the records without an id, beside their types so that keysOf finds them.
static int keyOf(const PlayStatus &status) { return status.post.id; }
// Undoes the title built by entry, so N12 gives 12. A title with no number after its first
// character reads as 0.
static int keyOf(const Notification &notification) { return notification.title.mid(1).toInt(); }

namespace {

// Something outside the bloc that sees every answer the bloc gets, so a test can wait for an answer
// the bloc is meant to drop.
class Probe : public QObject
{
    Q_OBJECT
public:
    // Total answers since init set it to zero; waitForAnswers compares it with a target.
    int answers = 0;
    // Called by ListBloc after an awaited fetch or delete completes and before the answer is
    // handed to the bloc. The count therefore rises even for an answer the bloc then drops.
    void answered()
    {
        ++answers;
        // Emitted after the count rises, so a waiter woken by the signal already reads the new
        // count.
        Q_EMIT answer();
    }
Q_SIGNALS:
    void answer();
};

// A paged bloc over one repository call.
template <typename Item>
class ListBloc : public PagedListBloc<Item>
{
public:
    using Fetch = std::function<QCoro::Task<DataState<QList<Item>>>(int)>;
    using Delete = std::function<QCoro::Task<DataState<>>(qint64)>;
    using Clear = std::function<QCoro::Task<PagedClearOutcome>()>;

    // The repository call is kept as fetch. remover and clearer start empty, and a test must set
    // them before remove or clearAll reach deleteEntry or clearEntries, because calling an empty
    // std::function throws std::bad_function_call.
    ListBloc(PagedListRules rules, Probe *probe, Fetch fetch) : PagedListBloc<Item>(rules, lcPagedTest()), m_probe(probe), m_fetch(std::move(fetch)) {}

    // Set per test to a repository delete call; its answer passes through the probe like a page's.
    Delete remover;
    // Produces the whole clear-all outcome. Unlike fetch and remover, its answer is not counted by
    // the probe.
    Clear clearer;
    // Handed to the bloc as the confirmation after a successful deletion. Left unset, the deletion
    // rows expect no effect at all on success.
    std::optional<QString> deletedText;

protected:
    // Every page request goes through observed, so the probe counts its answer whether or not the
    // bloc keeps it.
    QCoro::Task<DataState<QList<Item>>> fetchPage(int page) override { return observed(m_fetch(page), m_probe); }
    QCoro::Task<DataState<>> deleteEntry(qint64 id) override { return observed(remover(id), m_probe); }
    std::optional<QString> deletedMessage() const override { return deletedText; }
    // Awaits the test's clearer and passes its outcome on unchanged.
    BlocTask<PagedClearOutcome> clearEntries() override
    {
        const PagedClearOutcome outcome = co_await clearer();
        co_return outcome;
    }

private:
    // Takes the repository task by value and awaits it to completion, tells the probe, then
    // returns the answer to the bloc. The probe pointer must outlive every request; it points at
    // the test object's member, which lives for the whole run.
    template <typename T>
    static QCoro::Task<T> observed(QCoro::Task<T> task, Probe *probe)
    {
        T answer = co_await std::move(task);
        probe->answered();
        co_return answer;
    }

    // Not owned: it points at the test object's Probe.
    Probe *m_probe;
    Fetch m_fetch;
};

// Waits until the probe's total reaches count, including answers counted before the call, for 20
// seconds at most overall. Each wait gets only the time left on that deadline, and it returns at
// once if the total is already reached.
bool waitForAnswers(Probe &probe, int count)
{
    QSignalSpy answered(&probe, &Probe::answer);
    QDeadlineTimer deadline(20000);
    while (probe.answers < count) {
        // A passed deadline or a wait with no new answer ends the loop; the result still reports
        // whether the count got there.
        if (deadline.hasExpired() || !answered.wait(int(deadline.remainingTime())))
            return probe.answers >= count;
    }
    return true;
}

// Goes through the untyped base, so one helper serves blocs of every item type. Success also
// follows a refused later page, as failedPages relies on, so this does not mean the last request
// succeeded.
bool loaded(const BlocBase &bloc)
{
    return static_cast<const PagedListBlocBase &>(bloc).pagedState().status == Status::Success;
}

} // namespace

// Holds one app, its fake service and three repositories for the whole run. The Probe lives here
// so that every bloc built by make reports to the same counter.
class TestPagedListBloc : public QObject
{
    Q_OBJECT

private:
    // Built in initTestCase and reset in cleanupTestCase. m_service points into it and must not be
    // used after that.
    std::unique_ptr<TestApp> m_app;
    // Scripted with answerNext, refuseNext and release, and read back through queriesAsked.
    FakeService *m_service = nullptr;
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<VideoRepository> m_videos;
    std::shared_ptr<AppRepository> m_appRepository;
    // Shared by every bloc built in a test function; init sets its count back to zero.
    Probe m_probe;

    // The queries of the requests the service received for a path, in order.
    QStringList requestsTo(const QString &path) const
    {
        return m_service->queriesAsked(path);
    }

    // The page numbers asked of a path, in order.
    QStringList pagesAsked(const QString &path) const
    {
        // A request without a page item contributes an empty string, so the list still has one
        // entry per request sent.
        QStringList out;
        for (const QString &query : requestsTo(path))
            out.append(QUrlQuery(query).queryItemValue(QStringLiteral("page")));
        return out;
    }

    // Builds a ListBloc whose fetch calls the repository method that returns this item type. Post
    // lists are further told apart by list; the other types are chosen by Item alone. The lambdas
    // capture copies of the shared repository pointers, or the raw user repository pointer.
    template <typename Item>
    std::unique_ptr<ListBloc<Item>> make(List list)
    {
        using Fetch = typename ListBloc<Item>::Fetch;
        const auto videos = m_videos;
        const auto app = m_appRepository;
        // Raw pointer: m_users keeps the user repository alive for the whole run.
        UserRepository *users = m_users.get();
        Fetch fetch;
        // The branches are chosen at compile time, so each instantiation compiles only the
        // repository calls that return a list of its own item.
        if constexpr (std::is_same_v<Item, Post>) {
            switch (list) {
            case List::TaxonomyPosts:
                fetch = [videos](int page) {
                    // The arguments are fixed to fit the wiring's path for genre 12; only the page
                    // changes.
                    return videos->getPostWithTaxonomy(QStringLiteral("genres"), 12, 0, {}, {}, 0, page);
                };
                break;
            case List::Watchlist:
                fetch = [videos](int page) { return videos->getWatchList(page); };
                break;
            case List::UserListPosts:
                fetch = [videos](int page) { return videos->getListPosts(7, page); };
                break;
            case List::Search:
                fetch = [videos](int page) {
                    // A fresh token is made for each page and is never cancelled here; the query
                    // stays the same.
                    return videos->search(QStringLiteral("ab"), std::make_shared<CancelToken>(), page);
                };
                break;
            default:
                // WatchStatus is the one Post list the cases above leave for this branch.
                fetch = [users](int page) { return users->getWatchStatusPosts(QStringLiteral("watched"), page); };
                break;
            }
        } else if constexpr (std::is_same_v<Item, PlayStatus>) {
            fetch = [videos](int page) { return videos->getRecentlyViewed(page); };
        } else if constexpr (std::is_same_v<Item, UserList>) {
            fetch = [users](int page) { return users->getUserLists(page); };
        } else {
            // Every remaining Item takes this branch; of the types the slots use, only
            // Notification reaches it.
            fetch = [app](int page) { return app->getAllNotifications(page); };
        }
        // The rules come from the same wiring the tests script the service with, so the bloc and
        // the script agree.
        return std::make_unique<ListBloc<Item>>(wiringOf(list).rules, &m_probe, std::move(fetch));
    }

    // A recently viewed bloc that deletes through the service and clears with one request.
    std::unique_ptr<ListBloc<PlayStatus>> recentlyViewed()
    {
        auto bloc = make<PlayStatus>(List::RecentlyViewed);
        const auto videos = m_videos;
        // A single deletion sends the entry's id, which the tests see as the path
        // /api/recently_viewed/<id>/delete.
        bloc->remover = [videos](qint64 id) { return videos->deleteRecentlyViewed(id); };
        // Clear-all is one deletion request with id 0. A refusal passes the service's message on
        // as a failed outcome, and success returns a fixed message that clearAll expects to see as
        // its effect.
        bloc->clearer = [videos]() -> QCoro::Task<PagedClearOutcome> {
            const DataState<> answer = co_await videos->deleteRecentlyViewed(0);
            if (answer.isError())
                co_return PagedClearOutcome{false, answer.message};
            co_return PagedClearOutcome{true, QStringLiteral("همه رفتند")};
        };
        return bloc;
    }

    // Loads the first page of a recently viewed bloc with these keys.
    std::unique_ptr<ListBloc<PlayStatus>> loadedRecentlyViewed(const Keys &first)
    {
        // Returns null instead of failing, because QVERIFY returns from the function and cannot do
        // so in one that returns a value. Callers QVERIFY the pointer.
        auto bloc = recentlyViewed();
        // Scripted before load, so the first request finds its answer waiting.
        m_service->answerNext(QStringLiteral("getRecentlyViewed"), page(List::RecentlyViewed, first));
        bloc->load();
        if (!waitUntil(*bloc, [&] { return loaded(*bloc); }))
            return nullptr;
        return bloc;
    }

    // Loads a first page and checks its keys and more flag. If the end rule fired, it checks that
    // loadMore is refused; otherwise it loads a second page, checks the merge, and tries one more
    // loadMore. A third page, when due, is not scripted, and only the page numbers asked are
    // checked after it.
    template <typename Item>
    void checkRules(List list, const Keys &first, bool moreAfterFirst, const Keys &second, const Keys &afterSecond,
                    bool moreAfterSecond)
    {
        const Wiring wiring = wiringOf(list);
        auto bloc = make<Item>(list);
        // A tester asks for more whenever the model allows it, as a view that wants everything would;
        // it watches only the lists whose model never allows it on its own.
        std::optional<QAbstractItemModelTester> tester;
        // Declared after the bloc, so the tester is destroyed first while the model still exists.
        if (wiring.rules.trigger == PagedTrigger::OnScroll)
            tester.emplace(bloc->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        m_service->answerNext(wiring.operation, page(list, first));
        bloc->load();
        // Loading is set at once by load, before any answer arrives.
        QCOMPARE(bloc->state().status, Status::Loading);
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
        QCOMPARE(keysOf(*bloc), first);
        QCOMPARE(bloc->state().hasMore, moreAfterFirst);

        if (!moreAfterFirst) {
            // Nothing more is asked once the end rule fired.
            bloc->loadMore();
            QCOMPARE(bloc->state().status, Status::Success);
            // Only page 1 reached the service, so the refused loadMore sent nothing.
            QCOMPARE(pagesAsked(wiring.path), QStringList{QStringLiteral("1")});
            return;
        }
        m_service->answerNext(wiring.operation, page(list, second));
        bloc->loadMore();
        // During LoadingMore the first page stays on show until the answer is merged.
        QCOMPARE(bloc->state().status, Status::LoadingMore);
        QCOMPARE(keysOf(*bloc), first);
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
        // For example, watch list keys 1,2 followed by a page of 2,3 gives 1,2,3: a key already
        // shown is not added again.
        QCOMPARE(keysOf(*bloc), afterSecond);
        QCOMPARE(bloc->state().hasMore, moreAfterSecond);

        bloc->loadMore();
        // After the end, loadMore leaves the status at Success without sending anything; otherwise
        // the status moves straight to LoadingMore.
        QCOMPARE(bloc->state().status, moreAfterSecond ? Status::LoadingMore : Status::Success);
        if (moreAfterSecond) {
            QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); })); // the service's own page 3
            QCOMPARE(pagesAsked(wiring.path), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        } else {
            QCOMPARE(pagesAsked(wiring.path), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        }
    }


    // Runs one list against a service that behaves as `service` says; the service's page size is the
    // list's short-page size, else 5. Every page the bloc should ask is scripted as the service would
    // answer it at that moment, and the pages it did ask are compared at the end.
    template <typename Item>
    void checkService(List list, const QString &service)
    {
        // The service is modelled as one list, server, cut into pages of size keys. serve(n)
        // answers page n with the keys from index (n-1)*size and adds n to the expected pages;
        // with size 5 and server 1..10, page 2 is 6..10.
        const Wiring wiring = wiringOf(list);
        // A list with a short-page rule gets pages exactly that long. Any other gets pages of 5
        // and needs an empty page before it ends.
        const int size = wiring.rules.shortPage > 0 ? wiring.rules.shortPage : 5;
        const bool endsShort = wiring.rules.shortPage > 0;
        auto bloc = make<Item>(list);
        // Deletions succeed without a request; only the shifting case on a list whose rules allow
        // deletion calls remove.
        bloc->remover = [](qint64) -> QCoro::Task<DataState<>> { co_return DataSuccess<>(); };
        Keys server;
        QStringList expectedPages;
        // Both lambdas capture by reference, so they use server and expectedPages as they stand at
        // each call.
        const auto serve = [&](int number) {
            m_service->answerNext(wiring.operation, page(list, server.mid((number - 1) * size, size)));
            expectedPages.append(QString::number(number));
        };
        const auto more = [&] {
            bloc->loadMore();
            return waitUntil(*bloc, [&] { return loaded(*bloc); });
        };

        Keys expected;
        if (service == QLatin1String("repeating")) {
            // Two pages, then the last one again for every page after it.
            server = range(1, 2 * size);
            serve(1);
            bloc->load();
            QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
            serve(2);
            QVERIFY(more());
            // Page 3 answers the second page's keys again; server.mid for page 3 would be empty.
            // The bloc should add nothing and show 1..10.
            m_service->answerNext(wiring.operation, page(list, server.mid(size, size)));
            expectedPages.append(QStringLiteral("3"));
            QVERIFY(more());
            expected = server;
        } else if (service == QLatin1String("shifting")) {
            // With size 5, the service's list is 1..12.
            server = range(1, 2 * size + 2);
            serve(1);
            bloc->load();
            QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
            if (wiring.rules.deletes) {
                // An entry of the first page goes: the service's later entries move up by one, and
                // the first of them now ends page 1.
                bloc->remove(2);
                QVERIFY(waitUntil(*bloc, [&] { return !bloc->state().isBusy(); }));
                // With size 5 the service's page 1 now reads 1,3,4,5,6. The script expects the
                // next loadMore to ask page 1 again and take 6 from it.
                server.removeAll(2);
                serve(1);
            } else {
                // A new entry arrives at the top: page 2 now starts with the last entry of page 1.
                server.prepend(1000);
                // With size 5, page 2 is now 5..9, and 5 is already shown.
                serve(2);
            }
            QVERIFY(more());
            // Picks the page after the one just served. After page 1 was asked again in the
            // deletion case this is page 2, otherwise page 3; with size 5 the prepend case gets
            // 10,11,12 there.
            serve(int(expectedPages.size()) == 2 && expectedPages.last() == QLatin1String("1") ? 2 : 3);
            QVERIFY(more());
            // Only the deletion case arrives here with page 2 just served. With size 5, its page 3
            // still holds key 12.
            if (expectedPages.last() == QLatin1String("2")) {
                serve(3);
                QVERIFY(more());
            }
            expected = server;
            // Key 1000 arrived after page 1 was loaded, so the bloc never sees it.
            expected.removeAll(1000);
        } else {
            // A short last page.
            server = range(1, size + 3);
            serve(1);
            bloc->load();
            QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
            serve(2);
            QVERIFY(more());
            expected = server;
        }
        if (!endsShort && bloc->state().hasMore) {
            // Only an empty page ends these lists.
            m_service->answerNext(wiring.operation, page(list, Keys{}));
            // The next page number after the last one scripted, for example 3 after pages 1 and 2.
            expectedPages.append(QString::number(expectedPages.last().toInt() + 1));
            QVERIFY(more());
        }
        QCOMPARE(keysOf(*bloc), expected);
        QVERIFY(!bloc->state().hasMore);
        // A loadMore at the end sends nothing, so the pages asked must equal the scripted ones
        // exactly.
        bloc->loadMore();
        QCOMPARE(bloc->state().status, Status::Success);
        QCOMPARE(pagesAsked(wiring.path), expectedPages);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One app with empty options serves every test function; the service and repositories
        // taken from it are shared by every bloc built later.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_users = m_app->get<UserRepository>();
        m_videos = m_app->get<VideoRepository>();
        m_appRepository = m_app->get<AppRepository>();
    }

    void init()
    {
        // beforeEach runs ahead of each test function, and the probe is reset so that
        // waitForAnswers counts only this function's answers.
        m_app->beforeEach();
        m_probe.answers = 0;
    }

    // Destroys the app after the last test function.
    void cleanupTestCase() { m_app.reset(); }

    // Each collection's end rule and append rule, first page and one later page.
    void endAndAppendRulesOfEachList_data()
    {
        // Each row gives the first and second pages as keys, the merged keys expected after the
        // second, and the more flag after each page.
        QTest::addColumn<List>("list");
        QTest::addColumn<Keys>("first");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<Keys>("second");
        QTest::addColumn<Keys>("afterSecond");
        QTest::addColumn<bool>("moreAfterSecond");

        const Keys none;
        QTest::newRow("archive (mended): a page of titles shown before adds nothing and ends")
            << List::TaxonomyPosts << Keys{1, 2, 3} << true << Keys{3, 2} << Keys{1, 2, 3} << false;
        QTest::newRow("archive (mended): a page with one new title adds only that one")
            << List::TaxonomyPosts << Keys{1, 2, 3} << true << Keys{3, 4} << Keys{1, 2, 3, 4} << true;
        QTest::newRow("watch list: only new titles join") << List::Watchlist << Keys{1, 2} << true << Keys{2, 3}
                                                         << Keys{1, 2, 3} << true;
        QTest::newRow("watch list: nothing new ends") << List::Watchlist << Keys{1, 2} << true << Keys{2, 1}
                                                     << Keys{1, 2} << false;
        QTest::newRow("watch list: an empty first page ends") << List::Watchlist << none << false << none << none
                                                             << false;
        QTest::newRow("list titles: nothing new ends") << List::UserListPosts << Keys{1, 2} << true << Keys{1}
                                                      << Keys{1, 2} << false;
        // Here 9 titles end the search while 10 leave more; after 10, a page of 5 new ones ends it
        // and a page of 10 new ones does not.
        QTest::newRow("search: 9 titles end") << List::Search << range(1, 9) << false << none << none << false;
        QTest::newRow("search: 10 titles, then 10 new") << List::Search << range(1, 10) << true << range(11, 20)
                                                       << range(1, 20) << true;
        QTest::newRow("search: 10 titles, then nothing new") << List::Search << range(1, 10) << true << range(1, 10)
                                                            << range(1, 10) << false;
        QTest::newRow("search: 10 titles, then 5 new") << List::Search << range(1, 10) << true << range(11, 15)
                                                      << range(1, 15) << false;
        QTest::newRow("recently viewed: 19 end") << List::RecentlyViewed << range(1, 19) << false << none << none
                                                << false;
        QTest::newRow("recently viewed (mended): a repeated entry is not shown twice")
            << List::RecentlyViewed << range(1, 20) << true << range(20, 39) << range(1, 39) << true;
        QTest::newRow("shelf: 20, then an empty page ends") << List::WatchStatus << range(1, 20) << true << none
                                                            << range(1, 20) << false;
        // 19 entries after a first page of 20 end the list.
        QTest::newRow("user lists: 20, then 19 end") << List::UserLists << range(1, 20) << true << range(21, 39)
                                                    << range(1, 39) << false;
        QTest::newRow("notifications: a short page is not the end") << List::Notifications << Keys{1, 2, 3} << true
                                                                   << Keys{4} << Keys{1, 2, 3, 4} << true;
        QTest::newRow("notifications: only an empty page ends") << List::Notifications << Keys{1, 2, 3} << true << none
                                                               << Keys{1, 2, 3} << false;
    }
    void endAndAppendRulesOfEachList()
    {
        // Each test function reads its row's values with QFETCH.
        QFETCH(List, list);
        QFETCH(Keys, first);
        QFETCH(bool, moreAfterFirst);
        QFETCH(Keys, second);
        QFETCH(Keys, afterSecond);
        QFETCH(bool, moreAfterSecond);
        // Chooses the item type the list's fetch returns. Every list not named in the switch is a
        // Post list.
        switch (list) {
        case List::RecentlyViewed:
            checkRules<PlayStatus>(list, first, moreAfterFirst, second, afterSecond, moreAfterSecond);
            break;
        case List::UserLists:
            checkRules<UserList>(list, first, moreAfterFirst, second, afterSecond, moreAfterSecond);
            break;
        case List::Notifications:
            checkRules<Notification>(list, first, moreAfterFirst, second, afterSecond, moreAfterSecond);
            break;
        default:
            checkRules<Post>(list, first, moreAfterFirst, second, afterSecond, moreAfterSecond);
            break;
        }
    }

    // Mended: whatever the service does between two pages, no entry is shown twice and none is
    // skipped. A service that repeats its last page ends the list; one whose list moved (an entry
    // deleted here, or a new one at the top) has what moved dropped or asked again; a short page
    // ends the lists that have that rule, an empty one the others.
    void noEntryTwiceNoneSkipped_data()
    {
        QTest::addColumn<List>("list");
        QTest::addColumn<QString>("service");
        // Every list is crossed with each of the three services, giving 24 rows.
        const QList<QPair<List, const char *>> lists{
            {List::TaxonomyPosts, "archive"}, {List::Watchlist, "watch list"}, {List::UserListPosts, "list titles"},
            {List::Search, "search"}, {List::RecentlyViewed, "recently viewed"}, {List::WatchStatus, "shelf"},
            {List::UserLists, "user lists"}, {List::Notifications, "notifications"}};
        for (const auto &[list, name] : lists) {
            for (const char *service : {"repeating", "shifting", "short"})
                QTest::addRow("%s, %s service", name, service) << list << QString::fromLatin1(service);
        }
    }
    void noEntryTwiceNoneSkipped()
    {
        QFETCH(List, list);
        QFETCH(QString, service);
        switch (list) {
        case List::RecentlyViewed:
            checkService<PlayStatus>(list, service);
            break;
        case List::UserLists:
            checkService<UserList>(list, service);
            break;
        case List::Notifications:
            checkService<Notification>(list, service);
            break;
        default:
            checkService<Post>(list, service);
            break;
        }
    }

    // A first page that fails shows the error; a later one leaves the list as it was, says nothing,
    // and the next LoadMore asks the same page again.
    void failedPages()
    {
        // A refused first page ends in Error with the service's message, and the next load asks
        // page 1 again. A refused page 2 leaves 20 entries with more still due, and the following
        // loadMore asks page 2 again and appends 21..25.
        const QString path = wiringOf(List::RecentlyViewed).path;
        const QString operation = wiringOf(List::RecentlyViewed).operation;
        auto bloc = recentlyViewed();
        QAbstractItemModelTester tester(bloc->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        EffectLog effects(bloc.get());

        m_service->refuseNext(operation, QStringLiteral("سرور پاسخ نداد"));
        bloc->load();
        QVERIFY(waitUntil(*bloc, [&] { return bloc->state().status == Status::Error; }));
        QCOMPARE(bloc->state().message, QStringLiteral("سرور پاسخ نداد"));

        m_service->answerNext(operation, page(List::RecentlyViewed, range(1, 20)));
        bloc->load();
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));

        m_service->refuseNext(operation, QStringLiteral("سرور پاسخ نداد"));
        bloc->loadMore();
        // A refused later page returns to Success, not Error, so this wait ends.
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
        QCOMPARE(keysOf(*bloc), range(1, 20));
        QVERIFY(bloc->state().hasMore);

        m_service->answerNext(operation, page(List::RecentlyViewed, range(21, 25)));
        bloc->loadMore();
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
        QCOMPARE(keysOf(*bloc), range(1, 25));
        // Two requests each for pages 1 and 2: one refused, then one answered.
        QCOMPARE(pagesAsked(path), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                                                QStringLiteral("2")}));
        // Neither failure is told as an effect; the first one shows only in the state.
        QVERIFY(effects.all().isEmpty());
    }

    // LoadMore is refused while it is not due: a page in flight, the first page loading, at the end,
    // and (mended) while a deletion or a clear-all runs, the first page a partial clear-all asks
    // again included (the list shown then says nothing of it).
    void loadMoreIsRefusedWhenNotDue_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::newRow("first page loading") << QStringLiteral("first page");
        QTest::newRow("later page in flight") << QStringLiteral("later page");
        QTest::newRow("at the end") << QStringLiteral("end");
        QTest::newRow("deletion under way") << QStringLiteral("deletion");
        QTest::newRow("clear-all under way") << QStringLiteral("clear-all");
        QTest::newRow("first page again after a partial clear-all") << QStringLiteral("partial clear");
    }
    void loadMoreIsRefusedWhenNotDue()
    {
        QFETCH(QString, busy);
        const QString operation = wiringOf(List::RecentlyViewed).operation;
        const QString path = wiringOf(List::RecentlyViewed).path;
        auto bloc = recentlyViewed();

        // In this row the first page is held, so the bloc is still loading when loadMore is
        // called.
        if (busy == QLatin1String("first page")) {
            m_service->answerNext(operation, page(List::RecentlyViewed, range(1, 20)), QStringLiteral("first"));
            bloc->load();
        } else {
            // 19 entries end the list after page 1 for the end row; 20 leave more due for the
            // others.
            m_service->answerNext(operation, page(List::RecentlyViewed, range(1, busy == QLatin1String("end") ? 19 : 20)));
            bloc->load();
            QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
            if (busy == QLatin1String("later page")) {
                // Page 2 is held, so it stays in flight.
                m_service->answerNext(operation, page(List::RecentlyViewed, range(21, 40)), QStringLiteral("later"));
                bloc->loadMore();
            } else if (busy == QLatin1String("deletion")) {
                m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue(), QStringLiteral("delete"));
                bloc->remove(3);
                // deletingId is set as soon as remove is called, before any answer.
                QVERIFY(bloc->state().deletingId == 3);
            } else if (busy == QLatin1String("clear-all")) {
                m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue(), QStringLiteral("clear"));
                bloc->clearAll();
                QVERIFY(bloc->state().isClearingAll);
            } else if (busy == QLatin1String("partial clear")) {
                // Replaces the clearer with one that deletes entry 1 and then reports a failure
                // whose third field is true; in these tests that makes the bloc ask for the first
                // page again.
                bloc->clearer = [videos = m_videos]() -> QCoro::Task<PagedClearOutcome> {
                    const DataState<> first = co_await videos->deleteRecentlyViewed(1);
                    Q_UNUSED(first)
                    co_return PagedClearOutcome{false, QStringLiteral("نیمه‌کاره"), true};
                };
                // The deletion answers at once, while the page requested again is held under its
                // tag.
                m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue());
                m_service->answerNext(operation, page(List::RecentlyViewed, range(2, 20)), QStringLiteral("again"));
                bloc->clearAll();
                // Clearing has ended here, but the repeated page 1 is still held.
                QVERIFY(waitUntil(*bloc, [&] { return !bloc->state().isClearingAll; }));
            }
        }
        // Status and entries are captured before loadMore, so a refused call is shown to change
        // neither. canFetchMore must be false in every busy case as well.
        const Status before = bloc->state().status;
        const Keys shown = keysOf(*bloc);
        bloc->loadMore();
        QCOMPARE(bloc->state().status, before);
        QCOMPARE(keysOf(*bloc), shown);
        QVERIFY(!bloc->model().canFetchMore());

        // Once the busy step ends, nothing else was asked for.
        for (const char *hold : {"first", "later", "delete", "clear", "again"})
            m_service->release(QString::fromLatin1(hold));
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc) && !bloc->state().isBusy(); }));
        if (busy == QLatin1String("partial clear"))
            QVERIFY(waitUntil(*bloc, [&] { return keysOf(*bloc) == range(2, 20); }));
        // Only the row whose page 2 was already in flight asked for it, and only once; the refused
        // loadMore added no second request.
        const int pageTwoRequests = int(pagesAsked(path).count(QStringLiteral("2")));
        QCOMPARE(pageTwoRequests, busy == QLatin1String("later page") ? 1 : 0);
    }

    // An answer that a newer Load overtook is dropped; the newer request goes on as if alone.
    void overtakenAnswersAreDropped_data()
    {
        QTest::addColumn<QString>("overtaken");
        QTest::newRow("first page") << QStringLiteral("first page");
        QTest::newRow("later page") << QStringLiteral("later page");
        QTest::newRow("deletion") << QStringLiteral("deletion");
    }
    void overtakenAnswersAreDropped()
    {
        QFETCH(QString, overtaken);
        const QString operation = wiringOf(List::RecentlyViewed).operation;
        const QString path = wiringOf(List::RecentlyViewed).path;
        auto bloc = recentlyViewed();
        QAbstractItemModelTester tester(bloc->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Answers the probe has counted before the overtaken request is released: the loaded first
        // page in the later page and deletion rows.
        int answersBefore = 0;

        if (overtaken == QLatin1String("first page")) {
            m_service->answerNext(operation, page(List::RecentlyViewed, range(1, 20)), QStringLiteral("old"));
            bloc->load();
        } else {
            m_service->answerNext(operation, page(List::RecentlyViewed, range(1, 20)));
            bloc->load();
            QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
            answersBefore = 1;
            if (overtaken == QLatin1String("later page")) {
                m_service->answerNext(operation, page(List::RecentlyViewed, range(21, 40)), QStringLiteral("old"));
                bloc->loadMore();
            } else {
                m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue(), QStringLiteral("old"));
                bloc->remove(3);
            }
        }
        // The overtaken request has reached the service before the newer one leaves.
        const QString askedPath = overtaken == QLatin1String("deletion") ? QStringLiteral("/api/recently_viewed/3/delete") : path;
        // In the later page case the path has already seen page 1 and the held page 2.
        const int sent = overtaken == QLatin1String("later page") ? 2 : 1;
        // QTRY polls with the event loop running, so the held request reaches the service before
        // the newer load starts.
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(askedPath).size() >= sent, 20000);

        m_service->answerNext(operation, page(List::RecentlyViewed, range(50, 69)));
        // The newer load replaces the list with 50..69.
        bloc->load();
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
        QCOMPARE(keysOf(*bloc), range(50, 69));

        // Created after the newer load finished, so it sees only what the released old answer
        // causes.
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        m_service->release(QStringLiteral("old"));
        // Two more answers in total: the newer load's page and the released old request, deletions
        // included, since remover also goes through the probe.
        QVERIFY(waitForAnswers(m_probe, answersBefore + 2));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(keysOf(*bloc), range(50, 69));
        QVERIFY(!bloc->state().isBusy());

        // The newer request's flags were not touched: a LoadMore goes out.
        m_service->answerNext(operation, page(List::RecentlyViewed, range(70, 75)));
        bloc->loadMore();
        QCOMPARE(bloc->state().status, Status::LoadingMore);
        QVERIFY(waitUntil(*bloc, [&] { return loaded(*bloc); }));
        QCOMPARE(keysOf(*bloc), range(50, 75));
    }

    // The deletion add-on: a mark while the request runs, the entry gone or a message, one deletion
    // at a time, and a one-shot message effect, told once.
    void deletion_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("deletedText");
        QTest::addColumn<Keys>("after");
        // Each feedback line is an effect's text followed by ok or error. A refusal without a
        // message still yields an error effect with empty text.
        QTest::addColumn<QStringList>("feedback");

        QTest::newRow("removed") << false << QString() << QString() << Keys{1, 2, 4, 5} << QStringList{};
        QTest::newRow("removed, with a confirmation") << false << QString() << QStringLiteral("لیست حذف شد")
                                                      << Keys{1, 2, 4, 5}
                                                      << QStringList{QStringLiteral("لیست حذف شد / ok")};
        QTest::newRow("refused") << true << QStringLiteral("حذف نشد") << QString() << Keys{1, 2, 3, 4, 5}
                                 << QStringList{QStringLiteral("حذف نشد / error")};
        QTest::newRow("refused without a message") << true << QString() << QString() << Keys{1, 2, 3, 4, 5}
                                                   << QStringList{QStringLiteral(" / error")};
    }
    void deletion()
    {
        QFETCH(bool, refused);
        QFETCH(QString, refusal);
        QFETCH(QString, deletedText);
        QFETCH(Keys, after);
        QFETCH(QStringList, feedback);

        // Five entries load with no more due, which the end of the test checks again.
        auto bloc = loadedRecentlyViewed(range(1, 5));
        QVERIFY(bloc);
        QAbstractItemModelTester tester(bloc->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty confirmation leaves deletedText unset, so deletedMessage returns no value
        // rather than an empty string.
        if (!deletedText.isEmpty())
            bloc->deletedText = deletedText;
        EffectLog effects(bloc.get());
        // Renders every effect logged so far as its text plus ok or error.
        const auto told = [&] {
            QStringList lines;
            for (const BlocEffect &effect : effects.all())
                lines.append(effect.text + (effect.isError ? QStringLiteral(" / error") : QStringLiteral(" / ok")));
            return lines;
        };

        if (refused)
            m_service->refuseNext(QStringLiteral("deleteRecentlyViewed"), refusal, QStringLiteral("answer"));
        else
            m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue(), QStringLiteral("answer"));
        bloc->remove(3);
        QVERIFY(bloc->state().deletingId == 3);
        QVERIFY(bloc->state().isBusy());

        // While deletion 3 runs, a second remove and a clearAll are ignored: deletingId stays 3,
        // clearing never starts, and no request for entry 4 reaches the service.
        bloc->remove(4); // one deletion at a time
        bloc->clearAll();
        QVERIFY(bloc->state().deletingId == 3);
        QVERIFY(!bloc->state().isClearingAll);

        m_service->release(QStringLiteral("answer"));
        QVERIFY(waitUntil(*bloc, [&] { return !bloc->state().isBusy(); }));
        QCOMPARE(keysOf(*bloc), after);
        QCOMPARE(bloc->state().status, Status::Success);
        QVERIFY(bloc->state().hasMore == false);
        QCOMPARE(told(), feedback);
        // Every effect logged is a Message.
        QCOMPARE(effects.count(BlocEffectKinds::Message), effects.all().size());
        QVERIFY(requestsTo(QStringLiteral("/api/recently_viewed/4/delete")).isEmpty());
    }

    void clearAll_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("cleared") << false;
        QTest::newRow("refused") << true;
    }
    // A refused clear-all keeps all 20 entries with more due and reports the refusal as an error
    // message. A successful one empties the list, ends it, and reports the clearer's text as a
    // plain message.
    void clearAll()
    {
        QFETCH(bool, refused);
        auto bloc = loadedRecentlyViewed(range(1, 20));
        QVERIFY(bloc);
        QAbstractItemModelTester tester(bloc->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        EffectLog effects(bloc.get());
        if (refused)
            m_service->refuseNext(QStringLiteral("deleteRecentlyViewed"), QStringLiteral("پاک نشد"));
        else
            m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue());
        bloc->clearAll();
        QVERIFY(bloc->state().isClearingAll);
        QVERIFY(waitUntil(*bloc, [&] { return !bloc->state().isClearingAll; }));
        if (refused) {
            QCOMPARE(keysOf(*bloc), range(1, 20));
            QVERIFY(bloc->state().hasMore);
            QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(QStringLiteral("پاک نشد"), true)});
        } else {
            QCOMPARE(keysOf(*bloc), Keys{});
            QVERIFY(!bloc->state().hasMore);
            QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(QStringLiteral("همه رفتند"), false)});
            bloc->loadMore(); // the end flag is set
            QCOMPARE(bloc->state().status, Status::Success);
        }
        // Exactly one clear request is sent either way, as id 0.
        QCOMPARE(requestsTo(QStringLiteral("/api/recently_viewed/0/delete")).size(), 1);
    }

    // A clear-all that removed part of the list before failing shows the message, then what is left
    // from the first page, without a Loading state between.
    void partialClearLoadsTheFirstPageAgain()
    {
        auto bloc = loadedRecentlyViewed(range(1, 20));
        QVERIFY(bloc);
        QAbstractItemModelTester tester(bloc->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto videos = m_videos;
        // The clearer deletes entry 1 and then reports a failure that asks the first page again.
        bloc->clearer = [videos]() -> QCoro::Task<PagedClearOutcome> {
            const DataState<> first = co_await videos->deleteRecentlyViewed(1);
            Q_UNUSED(first)
            co_return PagedClearOutcome{false, QStringLiteral("نیمه‌کاره"), true};
        };
        QList<Status> seen;
        // Records the status at each state change; three Success entries mean no Loading or
        // LoadingMore step came in between.
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { seen.append(bloc->state().status); });
        EffectLog effects(bloc.get());
        m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue());
        // What the service holds after entry 1 went, answered to the repeated first page.
        m_service->answerNext(wiringOf(List::RecentlyViewed).operation, page(List::RecentlyViewed, range(2, 20)));
        bloc->clearAll();
        QVERIFY(waitUntil(*bloc, [&] { return keysOf(*bloc) == range(2, 20); }));
        QCOMPARE(seen, (QList<Status>{Status::Success, Status::Success, Status::Success}));
        QCOMPARE(keysOf(*bloc), range(2, 20));
        // The message once; the page that followed tells nothing.
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(QStringLiteral("نیمه‌کاره"), true)});
    }

    // Closed while a page is on its way: the answer changes nothing, and no event is taken.
    void closedBlocDropsTheAnswer()
    {
        auto bloc = recentlyViewed();
        m_service->answerNext(wiringOf(List::RecentlyViewed).operation, page(List::RecentlyViewed, range(1, 20)),
                              QStringLiteral("late"));
        bloc->load();
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        bloc->close();
        m_service->release(QStringLiteral("late"));
        // The probe confirms that the late answer reached the bloc's await before the checks run.
        QVERIFY(waitForAnswers(m_probe, 1));
        // load and loadMore after close change nothing. The status stays at the Loading set by the
        // first load, and the model stays empty.
        bloc->load();
        bloc->loadMore();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(bloc->state().status, Status::Loading);
        QCOMPARE(bloc->model().count(), 0);
    }

    // What the model tells a view that asks whether more may load now.
    void viewAsksForMoreOnlyWhenDue()
    {
        auto onScroll = loadedRecentlyViewed(range(1, 20));
        QVERIFY(onScroll);
        QVERIFY(onScroll->state().hasMore);
        QVERIFY(!onScroll->model().canFetchMore()); // this kind never asks first

        auto watchlist = make<Post>(List::Watchlist);
        // Watch list deletion goes through updateWatchList with the remove action.
        watchlist->remover = [videos = m_videos](qint64 id) { return videos->updateWatchList(id, QStringLiteral("remove")); };
        m_service->answerNext(QStringLiteral("getWatchList"), page(List::Watchlist, range(1, 5)));
        watchlist->load();
        // False while the first page is still loading.
        QVERIFY(!watchlist->model().canFetchMore());
        QVERIFY(waitUntil(*watchlist, [&] { return loaded(*watchlist); }));
        QVERIFY(watchlist->model().canFetchMore());
        m_service->answerNext(QStringLiteral("updateWatchList"), QJsonValue(), QStringLiteral("remove"));
        watchlist->remove(2);
        QVERIFY(!watchlist->model().canFetchMore()); // not while a deletion runs
        m_service->release(QStringLiteral("remove"));
        QVERIFY(waitUntil(*watchlist, [&] { return !watchlist->state().isBusy(); }));
        QVERIFY(watchlist->model().canFetchMore());

        // fetchMore hands the request to the bloc.
        m_service->answerNext(QStringLiteral("getWatchList"), page(List::Watchlist, Keys{}));
        // fetchMore on the model starts a loadMore; the empty page then ends the list, so
        // canFetchMore turns false.
        watchlist->itemModel()->fetchMore({});
        QCOMPARE(watchlist->state().status, Status::LoadingMore);
        QVERIFY(waitUntil(*watchlist, [&] { return loaded(*watchlist); }));
        QVERIFY(!watchlist->model().canFetchMore());
    }

    // A view reads the state as one value and the entries as a model.
    void qmlReadsStateAndEntries()
    {
        auto bloc = loadedRecentlyViewed(range(1, 20));
        QVERIFY(bloc);
        QQmlEngine engine;
        // The bloc is exposed as a context property; the component binds to its state flags and to
        // the entries model's count.
        engine.rootContext()->setContextProperty(QStringLiteral("bloc"), bloc.get());
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { property bool shown: bloc.state.isSuccess && bloc.state.hasMore;"
                          " property int count: bloc.items.count; property bool deleting: bloc.state.isDeleting }",
                          QUrl());
        // create returns null on error, and the unique_ptr owns the object it returns.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("shown").toBool(), true);
        QCOMPARE(view->property("count").toInt(), 20);
        m_service->answerNext(QStringLiteral("deleteRecentlyViewed"), QJsonValue(), QStringLiteral("qml"));
        bloc->remove(1);
        // Read through the binding right after remove, before any answer arrives.
        QCOMPARE(view->property("deleting").toBool(), true);
        m_service->release(QStringLiteral("qml"));
        QVERIFY(waitUntil(*bloc, [&] { return !bloc->state().isBusy(); }));
        // After the deletion's answer, the count drops from 20 to 19.
        QCOMPARE(view->property("count").toInt(), 19);
        QCOMPARE(view->property("deleting").toBool(), false);
    }
};

// Creates the application object and runs every private slot. The moc include that follows is
// required because Probe and the test class declare Q_OBJECT in this source file.
QTEST_MAIN(TestPagedListBloc)
#include "tst_paged_list_bloc.moc"
