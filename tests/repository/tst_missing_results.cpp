// The account, application and support repositories against a successful answer whose "result" is
// absent or null. A list is then a list with nothing in it: the reader succeeds with no entries, so
// its screen shows its empty state (or ends its paging) instead of an error. A record the start-up
// cannot go on without (the start-up data, the search taxonomies) fails with the general text; the
// other records and the operations succeed without data, their screens telling a missing record in
// their own words. The catalogue's readers have the same table beside their requests
// (tests/data/remote/api_service/tst_video_api_service.cpp).
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/ticket_repository.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/user_fixture.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QJsonObject>
#include <QTest>

#include <functional>
#include <map>

namespace {

// True only for QList specialisations. outcomeOf tests it at compile time, so the size() call is
// compiled only for list results.
template<typename>
constexpr bool isList = false;
template<typename E>
constexpr bool isList<QList<E>> = true;

// Flattens a DataState of any result type into plain fields, so readers of different types can
// share one table and one set of checks.
struct Outcome
{
    bool success = false;
    QString message;
    bool data = false;
    int entries = -1; // a list's entries as its caller reads them (none for no data); -1: not a list
};

// Copies the success flag, the message and whether data is present. For a list, entries is its
// size, or 0 when there is no data at all, so a missing list and an empty list both read as 0. A
// DataState<int> keeps entries at -1.
template<typename T>
Outcome outcomeOf(const DataState<T> &state)
{
    Outcome outcome{state.isSuccess(), state.message, state.data.has_value()};
    if constexpr (isList<T>)
        outcome.entries = state.data ? int(state.data->size()) : 0;
    return outcome;
}

// References to the repositories the fixture owns, built anew for each call and used only during
// it.
struct Repositories
{
    AppRepository &app;
    UserRepository &user;
    TicketRepository &ticket;
};

// What a successful answer without "result" comes to.
enum class Missing {
    EmptyList, // success with no entries
    Failure,   // "خطایی رخ داده است"
    NoData,    // success without data
};

// One table row: the operation the fake service scripts, the expected outcome class, and the call
// that runs one repository method to completion.
struct Reader
{
    QString operation; // the fake service's name for it
    Missing missing;
    std::function<Outcome(Repositories &)> call;
};

// Built once, on first use. Each key becomes the first word of a data tag, and readerOfRow cuts
// the tag at its first space, so keys must not contain spaces. The "app." and "ticket." prefixes
// keep the two getDepartments readers apart as distinct map keys. Rows come out in the map's
// sorted key order.
const std::map<QString, Reader> &readers()
{
    static const std::map<QString, Reader> table{
        // Application.
        {QStringLiteral("getStartupData"),
         {QStringLiteral("startup"), Missing::Failure,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getStartupData())); }}},
        {QStringLiteral("getSearchTaxonomies"),
         {QStringLiteral("search_taxonomies"), Missing::Failure,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getSearchTaxonomies())); }}},
        {QStringLiteral("app.getDepartments"),
         {QStringLiteral("report_departments"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getDepartments())); }}},
        {QStringLiteral("getAllNotifications"),
         {QStringLiteral("notifications"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getAllNotifications(1))); }}},
        {QStringLiteral("getPlans"),
         {QStringLiteral("subscription_plans"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getPlans())); }}},
        {QStringLiteral("getGateways"),
         {QStringLiteral("subscription_gateways"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getGateways())); }}},
        {QStringLiteral("verifyDiscountForAllPlans"),
         {QStringLiteral("subscription_discount"), Missing::EmptyList,
          [](Repositories &r) {
              // Only the outcome of the scripted answer is checked; the argument values themselves
              // are not.
              return outcomeOf(waitOrThrow(r.app.verifyDiscountForAllPlans(QStringLiteral("OFF"))));
          }}},
        {QStringLiteral("buy"),
         {QStringLiteral("subscription_payment"), Missing::NoData,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.app.buy(2, QStringLiteral("zarinpal"), std::nullopt)));
          }}},
        {QStringLiteral("saveReport"),
         {QStringLiteral("report_create"), Missing::NoData,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.saveReport(2, QStringLiteral("x"), 101))); }}},
        // Account.
        {QStringLiteral("getUserLists"),
         {QStringLiteral("user_lists"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getUserLists(1))); }}},
        {QStringLiteral("getRequests"),
         {QStringLiteral("user_requests"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getRequests())); }}},
        {QStringLiteral("getWatchStatusPosts"),
         {QStringLiteral("user_watch_status_posts"), Missing::EmptyList,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.user.getWatchStatusPosts(QStringLiteral("watching"), 1)));
          }}},
        {QStringLiteral("getPlayStatus"),
         {QStringLiteral("user_play_status"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getPlayStatus())); }}},
        {QStringLiteral("getDevices"),
         {QStringLiteral("user_devices"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getDevices())); }}},
        {QStringLiteral("getDashboard"),
         {QStringLiteral("user_dashboard"), Missing::NoData,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getDashboard())); }}},
        {QStringLiteral("createList"),
         {QStringLiteral("user_list_create"), Missing::NoData,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.createList(QStringLiteral("t"), QString()))); }}},
        {QStringLiteral("deleteWatchStatusPost"),
         {QStringLiteral("user_watch_status_delete"), Missing::NoData,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.user.deleteWatchStatusPost(QStringLiteral("watched"), 105)));
          }}},
        // Support.
        {QStringLiteral("getTickets"),
         {QStringLiteral("ticket_list"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.ticket.getTickets(QStringLiteral("ticket")))); }}},
        {QStringLiteral("ticket.getDepartments"),
         {QStringLiteral("ticket_departments"), Missing::EmptyList,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.ticket.getDepartments())); }}},
        {QStringLiteral("getTicketDetails"),
         {QStringLiteral("ticket_details"), Missing::NoData,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.ticket.getTicketDetails(QStringLiteral("ticket"), 7001)));
          }}},
        {QStringLiteral("replyTicket"),
         {QStringLiteral("ticket_reply"), Missing::NoData,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.ticket.replyTicket(QStringLiteral("ticket"), 7001, QStringLiteral("x"))));
          }}},
        {QStringLiteral("createTicket"),
         {QStringLiteral("ticket_create"), Missing::NoData,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.ticket.createTicket(QStringLiteral("t"), 1, QStringLiteral("c"))));
          }}},
    };
    // Returned by reference, since the static outlives every caller.
    return table;
}

} // namespace

// Each data row scripts one answer for one operation, calls its reader once, and checks the single
// request and the resulting Outcome.
class TestMissingResults : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    // Shared by the NetworkHelper and the fixture; init sets the api key in it before every row.
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::unique_ptr<AppRepository> m_app;
    std::unique_ptr<UserFixture> m_user;
    std::unique_ptr<TicketRepository> m_ticket;

private Q_SLOTS:
    // Builds everything once per case. The preferences helper must be initialised before
    // AppRepository receives it, and a single NetworkHelper is shared by all three repositories.
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Pins the connection checker to not-offline for the whole case; cleanupTestCase returns
        // it to nullopt.
        ConnectionChecker::setOfflineOverride(false);
        auto store = std::make_shared<PreferencesStore>(m_home.path() + QStringLiteral("/prefs.json"));
        store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        waitOrThrow(m_prefs->init());
        auto network = std::make_shared<NetworkHelper>(m_tempDb);
        m_app = std::make_unique<AppRepository>(std::make_shared<AppApiService>(network), m_prefs, m_tempDb);
        // UserFixture builds the UserRepository, which the rows reach through m_user->repository.
        m_user = std::make_unique<UserFixture>(network, m_tempDb);
        m_ticket = std::make_unique<TicketRepository>(std::make_shared<TicketApiService>(network));
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    void init()
    {
        // Clears scripted answers and the request log, so pathsAsked counts only the current row's
        // request. The URL data is then stored before the service is used as the API.
        m_service->reset();
        waitOrThrow(m_prefs->setUrlData(m_service->configText()));
        m_service->useAsApi();
        m_tempDb->apiKey = QStringLiteral("test-token");
    }

    // Each list reader × {"result" absent, "result" null}: a success with no entries, not an error.
    void listWithoutResultIsEmpty_data()
    {
        QTest::addColumn<QJsonObject>("envelope");
        // Adds an "absent" row and a "null" row for every reader classed EmptyList.
        addRows(Missing::EmptyList);
    }
    void listWithoutResultIsEmpty()
    {
        const Outcome outcome = answeredWithoutResult();
        // Exactly one request: a missing result must lead neither to a retry nor to a second call.
        QCOMPARE(m_service->pathsAsked(QStringLiteral("/api/")).size(), 1);
        QVERIFY2(outcome.success, qPrintable(outcome.message));
        QCOMPARE(outcome.message, QString());
        // 0 here covers both an empty list and no data, as outcomeOf counts them.
        QCOMPARE(outcome.entries, 0);
    }

    // The start-up's records fail with the general text; the other records and the operations
    // succeed without data.
    void recordWithoutResult_data()
    {
        QTest::addColumn<QJsonObject>("envelope");
        // The Failure rows and the NoData rows share one test, and the test branches on each row's
        // class.
        addRows(Missing::Failure);
        addRows(Missing::NoData);
    }
    void recordWithoutResult()
    {
        const Outcome outcome = answeredWithoutResult();
        QCOMPARE(m_service->pathsAsked(QStringLiteral("/api/")).size(), 1);
        if (readerOfRow().missing == Missing::Failure) {
            QVERIFY(!outcome.success);
            QCOMPARE(outcome.message, QString::fromUtf8("خطایی رخ داده است"));
        } else {
            QVERIFY2(outcome.success, qPrintable(outcome.message));
            QCOMPARE(outcome.message, QString());
        }
        // Neither branch may produce data, not even an empty record.
        QVERIFY(!outcome.data);
    }

private:
    // Adds two rows for each reader of the given class. "absent" carries only a true status, while
    // "null" adds an empty message and an explicit JSON null result. The tags read like "getPlans
    // absent" and "getPlans null".
    static void addRows(Missing missing)
    {
        const QJsonObject absent{{QStringLiteral("status"), true}};
        const QJsonObject null{{QStringLiteral("status"), true},
                               {QStringLiteral("message"), QString()},
                               {QStringLiteral("result"), QJsonValue()}};
        for (const auto &[name, reader] : readers()) {
            if (reader.missing != missing)
                continue;
            QTest::newRow(qPrintable(name + QStringLiteral(" absent"))) << absent;
            QTest::newRow(qPrintable(name + QStringLiteral(" null"))) << null;
        }
    }

    static const Reader &readerOfRow()
    {
        // The tag's first space-separated word is the table key, so "app.getDepartments null"
        // gives "app.getDepartments"; at() throws if no such key exists.
        return readers().at(QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0));
    }

    // Calls the row's reader with the row's envelope scripted as its answer (the callers check that
    // it was the one request made).
    Outcome answeredWithoutResult()
    {
        // QFETCH works here because this helper runs inside a test function while a data row is
        // current.
        QFETCH(QJsonObject, envelope);
        const Reader &reader = readerOfRow();
        // Scripts an HTTP 200 answer with the row's envelope as its body for the reader's
        // operation.
        m_service->failNext(reader.operation, {{QStringLiteral("status"), 200}, {QStringLiteral("json"), envelope}});
        Repositories repositories{*m_app, *m_user->repository, *m_ticket};
        return reader.call(repositories);
    }
};

QTEST_GUILESS_MAIN(TestMissingResults)
#include "tst_missing_results.moc"
