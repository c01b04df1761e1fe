/*
 * Runs AppRepository calls against a local FakeService and checks both the flattened result and
 * the single HTTP request each call made. initTestCase starts the fake and forces online mode. It
 * then builds preferences with a memory secure store and wires the repository over AppApiService
 * and NetworkHelper, which share one TempDb. init resets the fake and stores its configuration and
 * the token before every row. run maps an operation name, optionally followed by ":argument", onto
 * one repository call and flattens the returned DataState with outcomeOf. paymentReader tests
 * parsePaymentUrl directly on JSON values.
 */
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/api_service/app_api_service.h"
#include "data/remote/url_helper.h"
#include "repository/app_repository.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

// What a repository call gave back, flattened for comparison.
struct Outcome
{
    bool success = false;
    QString text; // the message of an error, else a summary of the data ("-" when there is none)
};

// An error wins first and yields its message. A success carrying a message yields "message: " plus
// that message. Otherwise the summary of the data is used, or "-" when there is no data.
template<typename T>
Outcome outcomeOf(const DataState<T> &state, const std::function<QString(const T &)> &summary)
{
    if (state.isError())
        return {false, state.message};
    if (!state.message.isEmpty())
        return {true, QStringLiteral("message: ") + state.message};
    return {true, state.data ? summary(*state.data) : QStringLiteral("-")};
}

// Maps each item to text and joins the results with commas; an empty list gives an empty string.
template<typename R>
QString joined(const QList<R> &items, const std::function<QString(const R &)> &one)
{
    QStringList parts;
    for (const R &item : items)
        parts << one(item);
    return parts.join(QLatin1Char(','));
}

// "key=value" pairs of the decoded query, sorted by key.
QString queryOf(const QJsonObject &request)
{
    // Each query key maps to an array of values, so a repeated key gives several pairs. Sorting
    // makes the comparison independent of parameter order: {"page":["1"]} gives "page=1".
    QStringList pairs;
    const QJsonObject query = request.value(QStringLiteral("query")).toObject();
    for (auto it = query.begin(); it != query.end(); ++it) {
        for (const QJsonValue &value : it.value().toArray())
            pairs << it.key() + QLatin1Char('=') + value.toString();
    }
    pairs.sort();
    return pairs.join(QLatin1Char('&'));
}

} // namespace

class TestAppApiService : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    // This TempDb is shared with NetworkHelper and the repository. The test writes the token into
    // it and reads the taxonomy lists out of it.
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    std::unique_ptr<AppRepository> m_repository;

    // Each branch makes exactly one repository call, so the fake's request log should hold one
    // entry afterward.
    Outcome run(const QString &operation)
    {
        AppRepository &repo = *m_repository;
        if (operation == QLatin1String("getStartupData")) {
            return outcomeOf<StartupData>(waitOrThrow(repo.getStartupData()), [](const StartupData &s) {
                return QStringLiteral("genres=%1 auth=%2 support=%3 update=%4/%5")
                    .arg(s.genres.size())
                    .arg(s.isAuth)
                    .arg(s.supportLink)
                    .arg(s.version.updateAvailable)
                    .arg(s.version.updateRequired);
            });
        }
        if (operation == QLatin1String("getSearchTaxonomies")) {
            Outcome outcome = outcomeOf<std::monostate>(waitOrThrow(repo.getSearchTaxonomies()),
                                                        [](const std::monostate &) { return QStringLiteral("data"); });
            // Taxonomies land in TempDb rather than in the returned data, so the text is "-"
            // followed by the counts read from TempDb.
            if (outcome.success)
                outcome.text += QStringLiteral(" countries=%1 languages=%2 ages=%3")
                                    .arg(m_tempDb->contries.size())
                                    .arg(m_tempDb->languages.size())
                                    .arg(m_tempDb->ageRates.size());
            return outcome;
        }
        if (operation == QLatin1String("getDepartments")) {
            return outcomeOf<QList<Department>>(waitOrThrow(repo.getDepartments()), [](const QList<Department> &list) {
                return joined<Department>(list, [](const Department &d) -> QString { return QString::number(d.id) + QLatin1Char(':') + d.name; });
            });
        }
        if (operation == QLatin1String("saveReport")) {
            return outcomeOf<std::monostate>(waitOrThrow(repo.saveReport(2, QString::fromUtf8("زیرنویس جابه‌جاست"), 5012)),
                                             [](const std::monostate &) { return QStringLiteral("data"); });
        }
        if (operation == QLatin1String("saveReportEmpty")) {
            return outcomeOf<std::monostate>(waitOrThrow(repo.saveReport(2, QString(), 5012)),
                                             [](const std::monostate &) { return QStringLiteral("data"); });
        }
        if (operation.startsWith(QLatin1String("getAllNotifications"))) {
            // section(':', 1) takes the text after the first colon, so "getAllNotifications:2"
            // asks for page 2.
            const int page = operation.section(QLatin1Char(':'), 1).toInt();
            return outcomeOf<QList<Notification>>(waitOrThrow(repo.getAllNotifications(page)), [](const QList<Notification> &list) -> QString {
                return QStringLiteral("%1:").arg(list.size())
                    + joined<Notification>(list, [](const Notification &n) { return QString::number(n.diffTime); });
            });
        }
        if (operation == QLatin1String("getPlans")) {
            return outcomeOf<QList<Plan>>(waitOrThrow(repo.getPlans()), [](const QList<Plan> &list) {
                return joined<Plan>(list, [](const Plan &p) { return QStringLiteral("%1:%2:%3").arg(p.id).arg(p.price).arg(p.days); });
            });
        }
        if (operation == QLatin1String("getGateways")) {
            return outcomeOf<QList<Gateway>>(waitOrThrow(repo.getGateways()), [](const QList<Gateway> &list) {
                return joined<Gateway>(list, [](const Gateway &g) { return g.slug; });
            });
        }
        if (operation.startsWith(QLatin1String("verifyDiscountForAllPlans"))) {
            // section(':', 1) also keeps any later colons, so the whole code after the first colon
            // is passed on.
            const QString code = operation.section(QLatin1Char(':'), 1);
            return outcomeOf<QList<PlanDiscountPrice>>(waitOrThrow(repo.verifyDiscountForAllPlans(code)),
                                                       [](const QList<PlanDiscountPrice> &list) {
                return joined<PlanDiscountPrice>(list, [](const PlanDiscountPrice &p) { return QStringLiteral("%1:%2").arg(p.id).arg(p.price); });
            });
        }
        if (operation.startsWith(QLatin1String("buy"))) {
            const QString code = operation.section(QLatin1Char(':'), 1);
            // "buy:" leaves an empty code, which becomes nullopt. The request still carries an
            // empty discount_code field.
            const std::optional<QString> discount = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
            return outcomeOf<QString>(waitOrThrow(repo.buy(2, QStringLiteral("zarinpal"), discount)),
                                      [](const QString &url) { return url; });
        }
        // An operation name with no branch stops the test run.
        qFatal("unknown operation");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // The offline override is forced off so that calls reach the fake. cleanupTestCase clears
        // it again with nullopt.
        ConnectionChecker::setOfflineOverride(false);
        QCoreApplication::setApplicationVersion(QStringLiteral("0"));
        auto store = std::make_shared<PreferencesStore>(m_home.path() + QStringLiteral("/prefs.json"));
        store->load();
        // A memory secure store keeps the token out of the system keyring for this test.
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        waitOrThrow(m_prefs->init());
        m_repository = std::make_unique<AppRepository>(
            std::make_shared<AppApiService>(std::make_shared<NetworkHelper>(m_tempDb)), m_prefs, m_tempDb);
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    // Runs before every row: it resets the fake, points the configuration at it and restores the
    // signed-in token.
    void init()
    {
        m_service->reset();
        waitOrThrow(m_prefs->setUrlData(m_service->configText()));
        waitOrThrow(m_prefs->setApiKey(QStringLiteral("test-token")));
        m_service->useAsApi();
        m_tempDb->apiKey = QStringLiteral("test-token");
    }

    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("outcome");

        const QString signedIn = QStringLiteral("test-token");
        QTest::newRow("startup") << "getStartupData" << signedIn << "GET" << "/api/startup" << "" << "<none>" << true
                                 << "genres=6 auth=1 support=https://t.example/zelmora_support update=1/1";
        QTest::newRow("search taxonomies") << "getSearchTaxonomies" << signedIn << "GET" << "/api/search_taxonomies" << ""
                                           << "<none>" << true << "- countries=4 languages=4 ages=3";
        QTest::newRow("report categories") << "getDepartments" << signedIn << "GET" << "/api/report/departments" << ""
                                           << "<none>" << true
                                           << QString::fromUtf8("1:مشکل پخش,2:زیرنویس,3:مالی و اشتراک");
        QTest::newRow("report") << "saveReport" << signedIn << "POST" << "/api/report/create" << ""
                                << QString::fromUtf8("department=2|content=زیرنویس جابه‌جاست|title=5012") << true << "-";
        // An empty report text is refused by the server, and its error message becomes the
        // outcome.
        QTest::newRow("report refused") << "saveReportEmpty" << signedIn << "POST" << "/api/report/create" << ""
                                        << "department=2|content=|title=5012" << false
                                        << QString::fromUtf8("متن گزارش را بنویسید");
        QTest::newRow("notifications") << "getAllNotifications:1" << signedIn << "GET" << "/api/notification" << "page=1"
                                       << "<none>" << true << "2:42,1440";
        QTest::newRow("notifications, page 2") << "getAllNotifications:2" << signedIn << "GET" << "/api/notification"
                                               << "page=2" << "<none>" << true << "0:";
        // With no token the request is still sent; the header then holds "Bearer " followed by
        // nothing.
        QTest::newRow("notifications signed out") << "getAllNotifications:1" << "" << "GET" << "/api/notification"
                                                  << "page=1" << "<none>" << false
                                                  << QString::fromUtf8("ابتدا وارد حساب کاربری خود شوید");
        QTest::newRow("plans") << "getPlans" << signedIn << "GET" << "/api/subscription/plans" << "" << "<none>" << true
                               << "1:149000:30,2:399000:90";
        QTest::newRow("gateways") << "getGateways" << signedIn << "GET" << "/api/subscription/gateways" << "" << "<none>"
                                  << true << "zarinpal,crypto-usd";
        QTest::newRow("discount") << "verifyDiscountForAllPlans:ZELMORA20" << signedIn << "GET"
                                  << "/api/subscription/discount_for_all_plans" << "discount_code=ZELMORA20" << "<none>"
                                  << true << "1:119200,2:319200";
        // The '+' and '&' must be encoded so the server sees one discount_code value, which the
        // decoded query shows as a single pair.
        QTest::newRow("discount with + and &") << "verifyDiscountForAllPlans:A+B&c=d" << signedIn << "GET"
                                               << "/api/subscription/discount_for_all_plans" << "discount_code=A+B&c=d"
                                               << "<none>" << false << QString::fromUtf8("کد تخفیف معتبر نیست");
        // The fake's payment page lives on its plain port, beside the configuration file.
        const QString pages = QUrl(m_service->configUrl()).adjusted(QUrl::RemovePath).toString();
        QTest::newRow("buy") << "buy:ZELMORA20" << signedIn << "POST" << "/api/subscription/create_payment" << ""
                             << "plan_id=2|discount_code=ZELMORA20|gateway=zarinpal" << true
                             << pages + QStringLiteral("/pay/zarinpal/checkout/1?plan=2");
        QTest::newRow("buy without code") << "buy:" << signedIn << "POST" << "/api/subscription/create_payment" << ""
                                          << "plan_id=2|discount_code=|gateway=zarinpal" << true
                                          << pages + QStringLiteral("/pay/zarinpal/checkout/2?plan=2");
    }

    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(QString, token);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, form);
        QFETCH(bool, success);
        QFETCH(QString, outcome);

        // The row's token goes into both the preferences and TempDb, replacing the one set in
        // init.
        waitOrThrow(m_prefs->setApiKey(token));
        m_tempDb->apiKey = token;
        const Outcome got = run(operation);
        QCOMPARE(got.text, outcome);
        QCOMPARE(got.success, success);

        const QJsonArray log = m_service->requests();
        // Exactly one request per operation: no extra calls and no retries.
        QCOMPARE(log.size(), 1);
        const QJsonObject request = log.at(0).toObject();
        QCOMPARE(request.value(QStringLiteral("method")).toString(), method);
        QCOMPARE(request.value(QStringLiteral("path")).toString(), path);
        QCOMPARE(queryOf(request), query);
        QCOMPARE(FakeService::formOf(request), form);
        const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
        // The key header carries "Bearer " plus the row's token, even when the token is empty.
        QCOMPARE(headers.value(QStringLiteral("zelmora-api-key")).toString(), QStringLiteral("Bearer ") + token);
        QCOMPARE(headers.value(QStringLiteral("zelmora-desktop")).toString(), QStringLiteral("macOS"));
    }

    // Only an object with a string url succeeds, and extra keys are ignored. A missing url, null,
    // a number or a top-level string must throw.
    void paymentReader_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("url"); // empty: the reader fails
        QTest::newRow("url") << QByteArray("{\"url\": \"https://pay.test/x\"}") << "https://pay.test/x";
        QTest::newRow("extra keys") << QByteArray("{\"url\": \"u\", \"id\": 3}") << "u";
        QTest::newRow("no url") << QByteArray("{\"link\": \"u\"}") << "";
        QTest::newRow("null url") << QByteArray("{\"url\": null}") << "";
        QTest::newRow("number url") << QByteArray("{\"url\": 5}") << "";
        QTest::newRow("text result") << QByteArray("\"https://pay.test/x\"") << "";
    }

    void paymentReader()
    {
        QFETCH(QByteArray, result);
        QFETCH(QString, url);
        const auto json = nlohmann::json::parse(result.toStdString());
        if (url.isEmpty())
            QVERIFY_THROWS_EXCEPTION(std::exception, AppApiService::parsePaymentUrl(json));
        else
            QCOMPARE(AppApiService::parsePaymentUrl(json), url);
    }
};

QTEST_GUILESS_MAIN(TestAppApiService)
#include "tst_app_api_service.moc"
