// The account, application and support repositories against a successful answer whose "result" is
// absent or null. A reader whose screen needs the record (a list, the start-up data) fails with the
// general text, so that screen shows its failure and retry instead of an empty page; an operation
// whose success needs no record, or whose screen tells a missing one in its own words, succeeds
// without data as before. The catalogue's readers have the same table beside their requests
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

struct Outcome
{
    bool success = false;
    QString message;
    bool data = false;
};

template<typename T>
Outcome outcomeOf(const DataState<T> &state)
{
    return {state.isSuccess(), state.message, state.data.has_value()};
}

struct Repositories
{
    AppRepository &app;
    UserRepository &user;
    TicketRepository &ticket;
};

struct Reader
{
    QString operation; // the fake service's name for it
    bool required;
    std::function<Outcome(Repositories &)> call;
};

const std::map<QString, Reader> &readers()
{
    static const std::map<QString, Reader> table{
        // Application.
        {QStringLiteral("getStartupData"),
         {QStringLiteral("startup"), true, [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getStartupData())); }}},
        {QStringLiteral("getSearchTaxonomies"),
         {QStringLiteral("search_taxonomies"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getSearchTaxonomies())); }}},
        {QStringLiteral("app.getDepartments"),
         {QStringLiteral("report_departments"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getDepartments())); }}},
        {QStringLiteral("getAllNotifications"),
         {QStringLiteral("notifications"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getAllNotifications(1))); }}},
        {QStringLiteral("getPlans"),
         {QStringLiteral("subscription_plans"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getPlans())); }}},
        {QStringLiteral("getGateways"),
         {QStringLiteral("subscription_gateways"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.getGateways())); }}},
        {QStringLiteral("verifyDiscountForAllPlans"),
         {QStringLiteral("subscription_discount"), false,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.verifyDiscountForAllPlans(QStringLiteral("OFF")))); }}},
        {QStringLiteral("buy"),
         {QStringLiteral("subscription_payment"), false,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.app.buy(2, QStringLiteral("zarinpal"), std::nullopt)));
          }}},
        {QStringLiteral("saveReport"),
         {QStringLiteral("report_create"), false,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.app.saveReport(2, QStringLiteral("x"), 101))); }}},
        // Account.
        {QStringLiteral("getUserLists"),
         {QStringLiteral("user_lists"), true, [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getUserLists(1))); }}},
        {QStringLiteral("getRequests"),
         {QStringLiteral("user_requests"), true, [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getRequests())); }}},
        {QStringLiteral("getWatchStatusPosts"),
         {QStringLiteral("user_watch_status_posts"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getWatchStatusPosts(QStringLiteral("watching"), 1))); }}},
        {QStringLiteral("getPlayStatus"),
         {QStringLiteral("user_play_status"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getPlayStatus())); }}},
        {QStringLiteral("getDevices"),
         {QStringLiteral("user_devices"), false, [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getDevices())); }}},
        {QStringLiteral("getDashboard"),
         {QStringLiteral("user_dashboard"), false,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.getDashboard())); }}},
        {QStringLiteral("createList"),
         {QStringLiteral("user_list_create"), false,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.user.createList(QStringLiteral("t"), QString()))); }}},
        {QStringLiteral("deleteWatchStatusPost"),
         {QStringLiteral("user_watch_status_delete"), false,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.user.deleteWatchStatusPost(QStringLiteral("watched"), 105)));
          }}},
        // Support.
        {QStringLiteral("getTickets"),
         {QStringLiteral("ticket_list"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.ticket.getTickets(QStringLiteral("ticket")))); }}},
        {QStringLiteral("ticket.getDepartments"),
         {QStringLiteral("ticket_departments"), true,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.ticket.getDepartments())); }}},
        {QStringLiteral("getTicketDetails"),
         {QStringLiteral("ticket_details"), false,
          [](Repositories &r) { return outcomeOf(waitOrThrow(r.ticket.getTicketDetails(QStringLiteral("ticket"), 7001))); }}},
        {QStringLiteral("replyTicket"),
         {QStringLiteral("ticket_reply"), false,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.ticket.replyTicket(QStringLiteral("ticket"), 7001, QStringLiteral("x"))));
          }}},
        {QStringLiteral("createTicket"),
         {QStringLiteral("ticket_create"), false,
          [](Repositories &r) {
              return outcomeOf(waitOrThrow(r.ticket.createTicket(QStringLiteral("t"), 1, QStringLiteral("c"))));
          }}},
    };
    return table;
}

} // namespace

class TestMissingResults : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::unique_ptr<AppRepository> m_app;
    std::unique_ptr<UserFixture> m_user;
    std::unique_ptr<TicketRepository> m_ticket;

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        ConnectionChecker::setOfflineOverride(false);
        auto store = std::make_shared<PreferencesStore>(m_home.path() + QStringLiteral("/prefs.json"));
        store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        waitOrThrow(m_prefs->init());
        auto network = std::make_shared<NetworkHelper>(m_tempDb);
        m_app = std::make_unique<AppRepository>(std::make_shared<AppApiService>(network), m_prefs, m_tempDb);
        m_user = std::make_unique<UserFixture>(network, m_tempDb);
        m_ticket = std::make_unique<TicketRepository>(std::make_shared<TicketApiService>(network));
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    void init()
    {
        m_service->reset();
        waitOrThrow(m_prefs->setUrlData(m_service->configText()));
        m_service->useAsApi();
        m_tempDb->apiKey = QStringLiteral("test-token");
    }

    void successWithoutResult_data()
    {
        QTest::addColumn<QJsonObject>("envelope");
        const QJsonObject absent{{QStringLiteral("status"), true}};
        const QJsonObject null{{QStringLiteral("status"), true},
                               {QStringLiteral("message"), QString()},
                               {QStringLiteral("result"), QJsonValue()}};
        for (const auto &[name, reader] : readers()) {
            Q_UNUSED(reader);
            QTest::newRow(qPrintable(name + QStringLiteral(" absent"))) << absent;
            QTest::newRow(qPrintable(name + QStringLiteral(" null"))) << null;
        }
    }

    void successWithoutResult()
    {
        QFETCH(QJsonObject, envelope);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
        const Reader &reader = readers().at(name);
        m_service->failNext(reader.operation, {{QStringLiteral("status"), 200}, {QStringLiteral("json"), envelope}});
        Repositories repositories{*m_app, *m_user->repository, *m_ticket};
        const Outcome outcome = reader.call(repositories);
        if (reader.required) {
            QVERIFY(!outcome.success);
            QCOMPARE(outcome.message, QString::fromUtf8("خطایی رخ داده است"));
        } else {
            QVERIFY2(outcome.success, qPrintable(outcome.message));
            QCOMPARE(outcome.message, QString());
        }
        QVERIFY(!outcome.data);
        // The scripted answer was the one read.
        QCOMPARE(m_service->pathsAsked(QStringLiteral("/api/")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMissingResults)
#include "tst_missing_results.moc"
