/*
 * Tests the search feature at four levels: SearchBloc paging and cancellation,
 * SearchScreenController's debounce, sort and chip handling, the chip and option tables built from
 * TempDb lookups, and the QML screen in a real window driven by keys and mouse. One TestApp is
 * built in initTestCase and shared by every test; its FakeService holds answers queued per
 * endpoint with answerNext and records each request. Each test queues an answer before the action
 * that sends a request, waits for the bloc to reach Success, then reads the recorded
 * advanced_search query strings through searches(). Tests that need exact timing install a manual
 * UI clock, and cleanup removes it after each test.
 */
#include "core/route_extras.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/video_repository.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/search/search_filter_chips.h"
#include "screen/search/search_options.h"
#include "screen/search/search_screen_controller.h"
#include "support/bloc_wait.h"
#include "support/items.h"
#include "support/keys.h"
#include "support/manual_ui_timers.h"
#include "support/test_app.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <QUrlQuery>

using RouteExtras::SearchFilters;
using RouteExtras::SearchLaunchArgs;
using Status = PagedListState::Status;
using ChipKey = SearchFilterChipKey;

// QTest data columns and QFETCH need a registered metatype, so the chip list type is declared here
// before chips_data uses it as a column.
Q_DECLARE_METATYPE(QList<SearchFilterChipData>)

namespace {

// Builds a lookup entry with only its id and name set, for the small TempDb tables in chips and
// advancedPanelValues.
Taxonomy taxonomy(int id, const QString &name)
{
    Taxonomy t;
    t.id = id;
    t.name = name;
    return t;
}

} // namespace

// Keeps the shared app, its fake service, the video repository and the picture host; initTestCase
// sets all of them once and every test function reuses them.
class TestSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Points into m_app, which owns the service, so it stays valid only until cleanupTestCase
    // resets m_app.
    FakeService *m_service = nullptr;
    std::shared_ptr<VideoRepository> m_videos;
    // Scheme and authority of the service's config URL, with the path removed, so thumbnails built
    // by page() point at the same fake server.
    QString m_pictures;

    // Builds one fake search answer with an object per key. For key 12 it gives title "Found 12",
    // imdb_rate "6.2" (12 % 10 is 2) and thumbnail m_pictures + "/media/posters/s12.jpg".
    QJsonArray page(const Keys &keys) const
    {
        QJsonArray out;
        for (const int key : keys) {
            out.append(QJsonObject{{QStringLiteral("id"), key},
                                   {QStringLiteral("title"), QStringLiteral("Found %1").arg(key)},
                                   {QStringLiteral("fa_title"), QString::fromUtf8("یافته %1").arg(key)},
                                   {QStringLiteral("imdb_rate"), QStringLiteral("6.%1").arg(key % 10)},
                                   {QStringLiteral("thumbnail"), QString(m_pictures + QStringLiteral("/media/posters/s%1.jpg").arg(key))}});
        }
        return out;
    }

    // The query of each search request, in order.
    QList<QUrlQuery> searches() const
    {
        QList<QUrlQuery> out;
        // Only requests to the advanced search path count; each recorded query string is parsed,
        // so tests can read single parameters in the order the requests were sent.
        for (const QString &query : m_service->queriesAsked(QStringLiteral("/api/advanced_search")))
            out.append(QUrlQuery(query));
        return out;
    }

    static QString value(const QUrlQuery &query, const char *key)
    {
        // FullyDecoded makes percent-encoded values compare as plain text. A missing key gives an
        // empty string, which is why tests compare absent parameters with QString().
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window opens only where a test function asks for it.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        // The service and the repository both come from the app, so the app must be ready before
        // either is taken.
        QVERIFY(m_app->ready());
        // The app owns the service; the pointer is not deleted here.
        m_service = &m_app->service();
        m_pictures = QUrl(m_service->configUrl()).adjusted(QUrl::RemovePath).toString();
        m_videos = m_app->get<VideoRepository>();
    }

    void init()
    {
        // The shared app is prepared again before every test function, because one TestApp serves
        // all of them.
        m_app->beforeEach();
        // The screens' QML says nothing in the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\.qml:\\d+")));
    }

    // Clears the current UI timer source after every test, so a manual clock installed by one test
    // never drives the timers of the next.
    void cleanup() { UiTimerSource::setCurrent(nullptr); }
    // After this reset m_service dangles, so no test may run afterwards.
    void cleanupTestCase() { m_app.reset(); }

    // Fewer than ten titles end the list; a later page adds only titles not listed yet and ends it
    // when none is new.
    void endAndAppendRules_data()
    {
        // Each row gives the first page's keys, whether more is expected, the second page's keys,
        // the full list after it, and whether more is expected then.
        QTest::addColumn<Keys>("first");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<Keys>("second");
        QTest::addColumn<Keys>("afterSecond");
        QTest::addColumn<bool>("moreAfterSecond");
        const Keys none;
        QTest::newRow("9 titles end") << range(1, 9) << false << none << none << false;
        QTest::newRow("10 titles, then 10 new") << range(1, 10) << true << range(11, 20) << range(1, 20) << true;
        QTest::newRow("10 titles, then nothing new") << range(1, 10) << true << range(1, 10) << range(1, 10) << false;
        // Worked case: the list already holds 1..10 and the second page brings 6..15, so only
        // 11..15 are appended, giving 1..15. A full page of ten still leaves more, while the next
        // row's five titles end the list.
        QTest::newRow("10 titles, then 5 new of 10") << range(1, 10) << true << range(6, 15) << range(1, 15) << true;
        QTest::newRow("10 titles, then 5") << range(1, 10) << true << range(11, 15) << range(1, 15) << false;
    }
    void endAndAppendRules()
    {
        QFETCH(Keys, first);
        QFETCH(bool, moreAfterFirst);
        QFETCH(Keys, second);
        QFETCH(Keys, afterSecond);
        QFETCH(bool, moreAfterSecond);
        SearchBloc bloc(m_videos);
        // The answer has to be queued before query(), because query() sends the request.
        m_service->answerNext(QStringLiteral("search"), page(first));
        bloc.query(QStringLiteral("ab"));
        // query() sets Loading before it returns, so this check needs no wait.
        QCOMPARE(bloc.state().status, Status::Loading);
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(keysOf(bloc), first);
        QCOMPARE(bloc.state().hasMore, moreAfterFirst);
        // Once the first page has ended the list, loadMore must send nothing, and the request
        // count stays at one.
        if (!moreAfterFirst) {
            bloc.loadMore();
            QCOMPARE(searches().size(), 1);
            return;
        }
        m_service->answerNext(QStringLiteral("search"), page(second));
        bloc.loadMore();
        QCOMPARE(bloc.state().status, Status::LoadingMore);
        // A second loadMore while LoadingMore is ignored; the count of two requests below shows
        // that no third was sent.
        bloc.loadMore(); // one later page at a time
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(keysOf(bloc), afterSecond);
        QCOMPARE(bloc.state().hasMore, moreAfterSecond);
        QCOMPARE(searches().size(), 2);
        // The later page is asked for as page 2.
        QCOMPARE(value(searches().last(), "page"), QStringLiteral("2"));
    }

    // Typing: one character shows the hint and sends nothing; a pause of 350 ms after the last key
    // searches once, for the whole text, trimmed.
    void typingIsDebounced()
    {
        // With the manual clock installed, the debounce timer fires only when advance() reaches
        // its interval, so exact boundaries such as 349 and 350 ms can be tested.
        const auto clock = ManualUiTimers::install();
        SearchBloc bloc(m_videos);
        SearchScreenController screen;
        screen.setBloc(&bloc);
        // An empty QVariant means no launch preset, so nothing is searched on start.
        screen.start(QVariant());
        QCOMPARE(bloc.state().status, Status::Initial);

        screen.queryChanged(QStringLiteral("a"));
        QVERIFY(screen.showEmptyHint());
        // Even a full second sends nothing for a single character.
        clock->advance(1000);
        QCOMPARE(bloc.state().status, Status::Initial);

        screen.queryChanged(QStringLiteral(" ab"));
        QVERIFY(!screen.showEmptyHint());
        // The change at 349 ms restarts the timer, so 698 ms pass without a search; the final 1 ms
        // is the 350th since the last key.
        clock->advance(349);
        screen.queryChanged(QStringLiteral(" abc "));
        clock->advance(349);
        QCOMPARE(bloc.state().status, Status::Initial);
        // The answer is queued just before the timer fires, because the request is sent at that
        // moment.
        m_service->answerNext(QStringLiteral("search"), page(range(1, 3)));
        clock->advance(1);
        QCOMPARE(bloc.state().status, Status::Loading);
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(searches().size(), 1);
        // " abc " is trimmed to "abc", and the intermediate " ab" is never sent.
        QCOMPARE(value(searches().first(), "s"), QStringLiteral("abc"));
        // With no sort or filter chosen, network is sent as "0" and orderby as "date".
        QCOMPARE(value(searches().first(), "network"), QStringLiteral("0"));
        QCOMPARE(value(searches().first(), "orderby"), QStringLiteral("date"));

        // Back to one character: the search starts over without a request.
        screen.queryChanged(QStringLiteral("a"));
        // Going back to one character resets the bloc and clears its items, without sending a
        // request.
        clock->advance(350);
        QCOMPARE(bloc.state().status, Status::Initial);
        QCOMPARE(bloc.model().items().size(), 0);
        QCOMPARE(searches().size(), 1);
    }

    // A newer search cancels the one in flight; its late answer, success or failure, changes nothing.
    void newerSearchCancelsTheOneInFlight_data()
    {
        QTest::addColumn<bool>("lateFailure");
        QTest::newRow("late success") << false;
        QTest::newRow("late failure") << true;
    }
    void newerSearchCancelsTheOneInFlight()
    {
        QFETCH(bool, lateFailure);
        SearchBloc bloc(m_videos);
        // The first answer is queued under the tag "slow", and the service holds it until
        // release("slow").
        if (lateFailure)
            m_service->refuseNext(QStringLiteral("search"), QString::fromUtf8("خطا"), QStringLiteral("slow"));
        else
            m_service->answerNext(QStringLiteral("search"), page(range(1, 10)), QStringLiteral("slow"));
        bloc.query(QStringLiteral("first"));
        // The request may be recorded asynchronously, so the test retries for up to 20 s before it
        // goes on.
        QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 1, 20000);

        m_service->answerNext(QStringLiteral("search"), page(range(50, 52)));
        bloc.query(QStringLiteral("second"));
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(keysOf(bloc), range(50, 52));

        // The spy starts only after the second search has succeeded, so it counts changes made
        // after the first answer is released.
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        m_service->release(QStringLiteral("slow"));
        // A third search proves the service has answered everything before it.
        m_service->answerNext(QStringLiteral("search"), page(range(60, 61)));
        // changeOrder with text already searched sends a new search at once; its answer arriving
        // after the release shows that the late one was handled first.
        bloc.changeOrder(QStringLiteral("popular"));
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success && keysOf(bloc) == range(60, 61); }));
        // Only the third search's Loading and Success: nothing from the first.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(value(searches().last(), "orderby"), QStringLiteral("popular"));
        // The text of the second search is kept when only the order changes.
        QCOMPARE(value(searches().last(), "s"), QStringLiteral("second"));
    }

    // A closed search drops the answer in flight.
    void closedSearchDropsItsAnswer()
    {
        // Held in a unique_ptr so the closed bloc can still be inspected after close().
        auto bloc = std::make_unique<SearchBloc>(m_videos);
        m_service->answerNext(QStringLiteral("search"), page(range(1, 3)), QStringLiteral("late"));
        bloc->query(QStringLiteral("ab"));
        QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 1, 20000);
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        // Closing before the release means the held answer reaches a bloc that has already been
        // closed.
        bloc->close();
        m_service->release(QStringLiteral("late"));
        // A full round trip on another bloc gives the released answer time to be delivered before
        // the spy is checked.
        SearchBloc other(m_videos);
        m_service->answerNext(QStringLiteral("search"), page(range(1, 3)));
        other.query(QStringLiteral("cd"));
        QVERIFY(waitUntil(other, [&] { return other.state().status == Status::Success; }));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(bloc->model().items().size(), 0);
    }

    // The sort: with a text it searches again from page 1; with nothing to search it only waits.
    void orderChange()
    {
        const auto clock = ManualUiTimers::install();
        SearchBloc bloc(m_videos);
        SearchScreenController screen;
        screen.setBloc(&bloc);
        screen.start(QVariant());
        // With no text the order is only stored and its label updated; no request is sent.
        screen.orderChanged(QStringLiteral("popular"));
        QCOMPARE(screen.orderLabel(), QString::fromUtf8("محبوب‌ترین"));
        QCOMPARE(bloc.state().status, Status::Initial);
        QCOMPARE(searches().size(), 0);

        // Twelve titles, so the list does not end on the first page.
        m_service->answerNext(QStringLiteral("search"), page(range(1, 12)));
        screen.queryChanged(QStringLiteral("ab"));
        // Exactly 350 ms after the last key fires the debounced search.
        clock->advance(350);
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(value(searches().last(), "orderby"), QStringLiteral("popular"));
        m_service->answerNext(QStringLiteral("search"), page(range(1, 12)));
        // Changing the order while text is present searches at once, without the clock, and starts
        // again from page 1.
        screen.orderChanged(QStringLiteral("release"));
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(value(searches().last(), "orderby"), QStringLiteral("release"));
        QCOMPARE(value(searches().last(), "page"), QStringLiteral("1"));
    }

    // The title page's presets search at once, with an empty text.
    void launchPresets_data()
    {
        QTest::addColumn<SearchLaunchArgs>("launch");
        QTest::addColumn<QString>("dubbed");
        QTest::newRow("dubbed") << SearchLaunchArgs::dubbed() << QStringLiteral("on");
        // The subtitled preset sends no is_dubbed value, which reads back as an empty string.
        QTest::newRow("subtitled") << SearchLaunchArgs::subtitled() << QString();
    }
    void launchPresets()
    {
        QFETCH(SearchLaunchArgs, launch);
        QFETCH(QString, dubbed);
        SearchBloc bloc(m_videos);
        SearchScreenController screen;
        screen.setBloc(&bloc);
        // A launch preset searches at start without the debounce, which is why no manual clock is
        // installed here.
        screen.start(QVariant::fromValue(launch));
        QCOMPARE(screen.heading(), launch.title);
        QVERIFY(screen.filtersApplied());
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(searches().size(), 1);
        QCOMPARE(value(searches().first(), "s"), QString());
        QCOMPARE(value(searches().first(), "is_dubbed"), dubbed);
        QCOMPARE(value(searches().first(), "orderby"), QStringLiteral("date"));
        QCOMPARE(value(searches().first(), "actor"), QString());
        // The preset sets no year, and year_from is sent as "0".
        QCOMPARE(value(searches().first(), "year_from"), QStringLiteral("0"));
    }

    void chips_data()
    {
        QTest::addColumn<SearchFilters>("filters");
        QTest::addColumn<QList<SearchFilterChipData>>("chips");
        // No filters make no chips.
        QTest::newRow("none") << SearchFilters{} << QList<SearchFilterChipData>{};
        SearchFilters all;
        all.type = QStringLiteral("animations");
        all.genreId = 1;
        all.imdb = 7;
        all.country = 3;
        all.language = 4;
        all.ageRate = QStringLiteral("PG-13");
        // The actor's spaces are trimmed in the chip, which reads "Ali".
        all.actor = QStringLiteral("  Ali  ");
        all.director = QStringLiteral("Reza");
        all.isDubbed = true;
        all.yearFrom = 1990;
        all.yearTo = 2000;
        // orderBy is set, but the expected list has no chip for the sort.
        all.orderBy = QStringLiteral("popular");
        QTest::newRow("every filter, in key order")
            << all
            << QList<SearchFilterChipData>{{ChipKey::type, QString::fromUtf8("نوع: انیمیشن")},
                                           {ChipKey::genre, QString::fromUtf8("ژانر: درام")},
                                           {ChipKey::imdb, QString::fromUtf8("امتیاز IMDb: بالای 7")},
                                           {ChipKey::country, QString::fromUtf8("کشور: ایران")},
                                           {ChipKey::language, QString::fromUtf8("زبان: فارسی")},
                                           {ChipKey::ageRate, QString::fromUtf8("رده سنی: PG-13")},
                                           {ChipKey::actor, QString::fromUtf8("بازیگر: Ali")},
                                           {ChipKey::director, QString::fromUtf8("کارگردان: Reza")},
                                           {ChipKey::dubbed, QString::fromUtf8("فقط دوبله")},
                                           {ChipKey::yearFrom, QString::fromUtf8("از سال: 1990")},
                                           {ChipKey::yearTo, QString::fromUtf8("تا سال: 2000")}};
        // Genre 99 is not in the lookups and language 5 has an empty name, so neither makes a
        // chip. The blank actor makes none, and the unknown type is shown with its raw text.
        SearchFilters unknown;
        unknown.genreId = 99;
        unknown.language = 5;
        unknown.actor = QStringLiteral("   ");
        unknown.type = QStringLiteral("shorts");
        QTest::newRow("unknown ids and a blank actor make no chip; an unknown kind as it is")
            << unknown << QList<SearchFilterChipData>{{ChipKey::type, QString::fromUtf8("نوع: shorts")}};
    }
    void chips()
    {
        QFETCH(SearchFilters, filters);
        QFETCH(QList<SearchFilterChipData>, chips);
        // A local TempDb serves only as the lookup source for names by id.
        TempDb lookups;
        Genre drama;
        drama.id = 1;
        drama.name = QString::fromUtf8("درام");
        lookups.genres = {drama};
        lookups.contries = {taxonomy(3, QString::fromUtf8("ایران"))};
        // Language 5 has an empty name, so the "unknown" row expects no language chip.
        lookups.languages = {taxonomy(4, QString::fromUtf8("فارسی")), taxonomy(5, QString())};
        QCOMPARE(buildSearchFilterChips(filters, lookups), chips);
        // hasChipFilters also counts genre and language ids that make no chip, so it can be true
        // when the chip list is empty.
        QCOMPARE(filters.hasChipFilters(), !chips.isEmpty() || filters.genreId != 0 || filters.language != 0);
    }

    // Removing a chip: the last one with nothing typed goes back to the hint without a request; with
    // text it searches the text without filters, the sort kept; one of two searches with the other.
    void chipRemoval_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("twoChips");
        QTest::addColumn<bool>("searchesAgain");
        QTest::newRow("only chip, empty field") << QString() << false << false;
        QTest::newRow("only chip, two characters typed") << QStringLiteral("ab") << false << true;
        QTest::newRow("one of two chips") << QString() << true << true;
    }
    void chipRemoval()
    {
        QFETCH(QString, typed);
        QFETCH(bool, twoChips);
        QFETCH(bool, searchesAgain);
        const auto clock = ManualUiTimers::install();
        SearchBloc bloc(m_videos);
        SearchScreenController screen;
        screen.setBloc(&bloc);
        screen.start(QVariant());
        // The sort is set before any chip, so the test can check that removing a chip keeps it.
        screen.orderChanged(QStringLiteral("imdb_rate"));
        if (!typed.isEmpty()) {
            screen.queryChanged(typed);
            clock->advance(350);
            QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        }
        // Starts from the screen's current filters, so the chosen sort goes into the submitted
        // filters.
        SearchFilters chosen = screen.filters();
        chosen.isDubbed = true;
        if (twoChips)
            chosen.yearFrom = 2001;
        // Submitting closes the panel and searches with the new filters.
        screen.advancedSubmit(chosen);
        QVERIFY(!screen.advancedOpen());
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        // Baseline count, so the removal can be checked for adding exactly one request or none.
        const int before = int(searches().size());
        QCOMPARE(screen.chips().size(), twoChips ? 2 : 1);

        // removeChip takes the chip key as an int.
        screen.removeChip(int(ChipKey::dubbed));
        QVERIFY(!screen.filters().isDubbed);
        QCOMPARE(screen.filters().orderBy, QStringLiteral("imdb_rate"));
        // Only chip and an empty field: the bloc is back to Initial, the hint shows, and no
        // request is sent.
        if (!searchesAgain) {
            QCOMPARE(bloc.state().status, Status::Initial);
            QVERIFY(screen.showEmptyHint());
            QCOMPARE(int(searches().size()), before);
            return;
        }
        QVERIFY(!screen.showEmptyHint());
        QVERIFY(waitUntil(bloc, [&] { return bloc.state().status == Status::Success; }));
        QCOMPARE(int(searches().size()), before + 1);
        const QUrlQuery last = searches().last();
        QCOMPARE(value(last, "s"), typed);
        QCOMPARE(value(last, "is_dubbed"), QString());
        // With two chips, the remaining year filter is still sent after the dubbed chip is
        // removed.
        QCOMPARE(value(last, "year_from"), twoChips ? QStringLiteral("2001") : QStringLiteral("0"));
        QCOMPARE(value(last, "orderby"), QStringLiteral("imdb_rate"));
    }

    // The panel's tables and conversions.
    void advancedPanelValues()
    {
        const auto tempDb = std::make_shared<TempDb>();
        tempDb->ageRates = {taxonomy(11, QStringLiteral("+13")), taxonomy(12, QStringLiteral("+18"))};
        // The options read their tables from this TempDb; the second argument is passed as null.
        SearchOptions options(tempDb, nullptr);
        QCOMPARE(options.ageRateIdOf(QStringLiteral("+18")), 12);
        // A text that names no age rate but parses as a decimal number is taken as the id.
        QCOMPARE(options.ageRateIdOf(QStringLiteral("11")), 11); // an id in decimal
        // An empty text finds nothing and gives -1.
        QCOMPARE(options.ageRateIdOf(QString()), -1);
        // Type 3 becomes "animations" and age-rate id 11 becomes its name "+13", as the checks
        // below show, while the actor is trimmed.
        const SearchFilters built = options.buildFilters(3, 0, 0, QStringLiteral("date"), 0, 0, 11, false, 0, 0,
                                                         QStringLiteral(" Ali "), QString());
        QCOMPARE(built.type, QStringLiteral("animations"));
        QCOMPARE(built.ageRate, QStringLiteral("+13")); // by name
        QCOMPARE(built.actor, QStringLiteral("Ali"));
        QCOMPARE(options.typeKeyOf(QStringLiteral("anime")), 4);
        const QList<SearchOption> years = options.years();
        // Entry 1 is the current year and the list ends at 1950.
        QCOMPARE(years[1].key.toInt(), QDate::currentDate().year());
        QCOMPARE(years.last().key.toInt(), 1950);
        // For the IMDb table, key 0 gets that table's own label, not the fallback.
        QCOMPARE(options.labelOf(options.imdbs(), 0, QString()), QString::fromUtf8("همه امتیاز ها"));
        // A key not in the table (77) returns the given fallback label.
        QCOMPARE(options.labelOf(options.genres(), 77, QString::fromUtf8("همه")), QString::fromUtf8("همه"));
    }

    // The screen with chips and results, right to left.
    // The search with the keyboard alone: the sort drop-down, the advanced button, every control of
    // the open panel in reading order (a select chooses with the arrows and Enter), its submit, and
    // the chips, each removed with Enter.
    void searchByKeyboard()
    {
        // Only this test and screenshot open the real window.
        QVERIFY(m_app->openWindow());
        AppWindow &app = m_app->ui();
        QQuickWindow *window = app.window.get();
        // Sends each key click to the window, where the focused item receives it.
        const auto key = [window](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(window, k, modifiers); };
        const auto focusedName = [window] {
            QQuickItem *at = window->activeFocusItem();
            return at ? at->objectName() : QString();
        };
        // The dubbed preset plus a movie type makes the two chips checked below.
        SearchLaunchArgs launch = SearchLaunchArgs::dubbed();
        launch.filters.type = QStringLiteral("movies");
        m_service->answerNext(QStringLiteral("search"), page(range(1, 14)));
        Router::instance().go(QStringLiteral("/search"), QVariant::fromValue(launch));
        QTRY_VERIFY(app.shown(QStringLiteral("searchResults")));
        QTRY_COMPARE(app.findAll(QStringLiteral("searchChipLabel")).size(), 2);
        SearchScreenController *screen = app.shown(QStringLiteral("searchScreen"))->findChild<SearchScreenController *>();
        QVERIFY(screen);

        // The sort: Tab from the field, Enter opens the menu on the current entry, Down and Enter choose
        // the next one, and the keyboard is back on the drop-down.
        app.shown(QStringLiteral("searchField"))->forceActiveFocus(Qt::TabFocusReason);
        // Tab from the search field reaches the sort drop-down first.
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("searchSort"));
        QObject *sortMenu = app.find(QStringLiteral("searchSort"))->findChild<QObject *>(QStringLiteral("searchSortMenu"));
        QVERIFY(sortMenu);
        key(Qt::Key_Return);
        QTRY_VERIFY(sortMenu->property("opened").toBool());
        app.grab(QStringLiteral("search_keyboard_sort.png"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(!sortMenu->property("visible").toBool());
        // Down moved one entry from the current one, to index 1 of the sort entries.
        const QList<SearchOption> entries = SearchScreenController::sortEntries();
        QCOMPARE(screen->filters().orderBy, entries.at(1).key.toString());
        QCOMPARE(focusedName(), QStringLiteral("searchSort"));

        // The panel: Enter on its button opens it on its first control, Tab walks the others from the
        // right.
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("searchAdvancedButton"));
        key(Qt::Key_Return);
        QTRY_VERIFY(app.shown(QStringLiteral("advancedPanel")));
        const QStringList controls{QStringLiteral("selectGenre"), QStringLiteral("selectAgeRate"), QStringLiteral("selectType"),
                                   QStringLiteral("selectImdb"), QStringLiteral("selectLanguage"), QStringLiteral("selectCountry"),
                                   QStringLiteral("directorFieldInput"), QStringLiteral("actorFieldInput"),
                                   QStringLiteral("selectSort"), QStringLiteral("selectYearFrom"), QStringLiteral("selectYearTo"),
                                   QStringLiteral("dubbedSwitch"), QStringLiteral("advancedSubmit")};
        // Opening the panel puts focus on its first control, so the walk starts there.
        QStringList walked{focusedName()};
        for (int i = 1; i < controls.size(); ++i) {
            key(Qt::Key_Tab);
            walked << focusedName();
            // The IMDb select is operated during the walk, so its value is later sent with the
            // search.
            if (walked.last() == QLatin1String("selectImdb")) {
                // The IMDb select: Enter opens its menu, Down and Enter choose "بالای 9".
                QObject *menu = app.find(QStringLiteral("selectImdb"))->findChild<QObject *>(QStringLiteral("selectMenu"));
                key(Qt::Key_Return);
                QTRY_VERIFY(menu->property("opened").toBool());
                key(Qt::Key_Down);
                key(Qt::Key_Return);
                QTRY_VERIFY(!menu->property("visible").toBool());
                QCOMPARE(focusedName(), QStringLiteral("selectImdb"));
                QCOMPARE(app.find(QStringLiteral("advancedPanel"))->property("imdb").toInt(), 9);
            }
        }
        QCOMPARE(walked, controls);
        app.grab(QStringLiteral("search_keyboard_panel.png"));
        // Back one, and on again: Shift+Tab walks back.
        key(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("dubbedSwitch"));
        key(Qt::Key_Tab);
        // Count before submitting, so the panel's search can be detected.
        const int asked = searches().size();
        key(Qt::Key_Return);
        QTRY_VERIFY(!app.shown(QStringLiteral("advancedPanel")));
        QTRY_VERIFY(searches().size() > asked);
        QCOMPARE(value(searches().last(), "imdb"), QStringLiteral("9"));
        // The preset's dubbed filter is still sent with the new IMDb filter.
        QCOMPARE(value(searches().last(), "is_dubbed"), QStringLiteral("on"));
        // The keyboard is back on the button that opened the panel.
        QCOMPARE(focusedName(), QStringLiteral("searchAdvancedButton"));

        // Escape closes the panel again without applying anything, back to the same button.
        key(Qt::Key_Space);
        QTRY_VERIFY(app.shown(QStringLiteral("advancedPanel")));
        QCOMPARE(focusedName(), QStringLiteral("selectGenre"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!app.shown(QStringLiteral("advancedPanel")));
        QCOMPARE(focusedName(), QStringLiteral("searchAdvancedButton"));

        // The chips follow the advanced button; Enter removes the one that has the keyboard.
        const int chips = app.findAll(QStringLiteral("searchChipLabel")).size();
        QVERIFY(chips >= 3);
        key(Qt::Key_Tab);
        QVERIFY2(focusedName().startsWith(QLatin1String("searchChip:")), qPrintable(focusedName()));
        // The focused chip must show its focus ring.
        QVERIFY(ringShown(window->activeFocusItem()));
        key(Qt::Key_Return);
        QTRY_COMPARE(app.findAll(QStringLiteral("searchChipLabel")).size(), chips - 1);
        // Closing the window keeps it from carrying over into later tests.
        m_app->closeWindow();
    }

    void screenshot()
    {
        m_app->get<TempDb>()->genres.clear();
        QVERIFY(m_app->openWindow());
        AppWindow &app = m_app->ui();
        // Push without launch arguments shows the hint.
        Router::instance().push(QStringLiteral("/search"));
        QTRY_VERIFY(app.shown(QStringLiteral("searchHint")));
        app.grab(QStringLiteral("search_hint.png"));

        SearchLaunchArgs launch = SearchLaunchArgs::dubbed();
        launch.filters.type = QStringLiteral("movies");
        launch.filters.yearFrom = 2015;
        m_service->answerNext(QStringLiteral("search"), page(range(1, 14)));
        Router::instance().go(QStringLiteral("/search"), QVariant::fromValue(launch));
        QTRY_VERIFY(app.shown(QStringLiteral("searchResults")));
        // Dubbed, type and year from make the three chips.
        QTRY_COMPARE(app.findAll(QStringLiteral("searchChipLabel")).size(), 3);
        // Status 1 is Image.Ready, so the screenshot shows a loaded poster.
        QTRY_VERIFY(app.shown(QStringLiteral("thumbnail")) && app.shown(QStringLiteral("thumbnail"))->property("status").toInt() == 1);
        QQuickItem *field = app.shown(QStringLiteral("searchField"));
        // The field at the right, the advanced button at the left end of the bar.
        QVERIFY(AppWindow::sceneRect(field).right() > AppWindow::sceneRect(app.shown(QStringLiteral("searchAdvancedButton"))).right());
        app.grab(QStringLiteral("search_chips.png"));

        SearchScreenController *screen = app.shown(QStringLiteral("searchScreen"))->findChild<SearchScreenController *>();
        QVERIFY(screen);
        // Opened through the controller, not the button, because this test is about layout.
        screen->toggleAdvanced();
        QTRY_VERIFY(app.shown(QStringLiteral("advancedPanel")));
        app.grab(QStringLiteral("search_panel.png"));

        // Mended: each select's menu hangs from its right edge and reads from the right.
        for (const char *name : {"selectGenre", "selectImdb", "selectCountry", "selectYearFrom"}) {
            // Each select must be shown while the panel is open.
            QQuickItem *select = app.shown(QString::fromLatin1(name));
            QVERIFY2(select, name);
            QObject *menu = select->findChild<QObject *>(QStringLiteral("selectMenu"));
            QVERIFY(menu);
            // A click at the select's centre opens its menu.
            QTest::mouseClick(app.window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(select).center().toPoint());
            QTRY_VERIFY(menu->property("opened").toBool());
            auto *content = menu->property("contentItem").value<QQuickItem *>();
            QVERIFY(content && content->parentItem());
            // The menu's frame must end at the same right edge as its select.
            QCOMPARE(AppWindow::sceneRect(content->parentItem()).right(), AppWindow::sceneRect(select).right());
            QList<QQuickItem *> lines;
            // A std::function is needed because the lambda calls itself to walk the whole item
            // tree.
            std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                for (QQuickItem *child : item->childItems()) {
                    if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty())
                        lines.append(child);
                    collect(child);
                }
            };
            // The menu's items may appear late, so each retry clears and collects again and passes
            // only once some text is found.
            QTRY_VERIFY((lines.clear(), collect(content), !lines.isEmpty()));
            for (QQuickItem *line : std::as_const(lines))
                QCOMPARE(line->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
            if (qstrcmp(name, "selectGenre") == 0)
                app.grab(QStringLiteral("search_panel_menu.png"));
            // Escape closes each menu before the next select is clicked.
            QTest::keyClick(app.window.get(), Qt::Key_Escape);
            QTRY_VERIFY(!menu->property("visible").toBool());
        }
        // The panel is closed before the window closes.
        screen->closeAdvanced();
        m_app->closeWindow();
    }
};

// The generated main creates the application and runs every private slot; the moc include is
// needed because the Q_OBJECT class is in this file.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
