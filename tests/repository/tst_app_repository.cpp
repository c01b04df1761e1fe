/*
 * Tests AppRepository against a local FakeService, mostly the startup call that applies the stored
 * server configuration and restores or clears the signed-in account. init gives each test a fresh
 * preferences file, an in-memory secure store, the fake's configuration text, a new TempDb and a
 * repository built on them. Tests then check which /api/ requests reached the fake, the key header
 * they carried, and what TempDb and the preferences hold afterwards. The account is restored on
 * success, cleared when the server answers without a true is_auth, and kept when the call fails.
 * waitOrThrow blocks on each asynchronous result and throws when it fails.
 */
#include "repository/app_repository.h"
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

namespace {

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Port 0 asks the system for a free port; closing the server again leaves a port where
    // connections are refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Wraps a result in the envelope the fake returns: status true, an empty message and the result.
QJsonObject startupAnswer(const QJsonObject &result)
{
    return {{QStringLiteral("json"),
             QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("message"), QString()},
                         {QStringLiteral("result"), result}}}};
}

} // namespace

class TestAppRepository : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<PreferencesStore> m_store;
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::shared_ptr<TempDb> m_tempDb;
    std::unique_ptr<AppRepository> m_repository;
    // Counts runs so each test gets its own preferences file, prefs-1.json, prefs-2.json and so
    // on.
    int m_run = 0;

    // Only /api/ requests are kept, so other traffic to the fake does not disturb the counts.
    QJsonArray apiRequests()
    {
        QJsonArray out;
        for (const QJsonValue &entry : m_service->requests()) {
            if (entry[QStringLiteral("path")].toString().startsWith(QLatin1String("/api/")))
                out.append(entry);
        }
        return out;
    }

    void storeAccount(const QString &token)
    {
        waitOrThrow(m_prefs->setApiKey(token));
        waitOrThrow(m_prefs->setUsername(QStringLiteral("sara_m")));
        waitOrThrow(m_prefs->setEmail(QStringLiteral("sara@example.com")));
        waitOrThrow(m_prefs->setAvatar(QStringLiteral("/media/avatars/sara.jpg")));
        waitOrThrow(m_prefs->setCity(QString::fromUtf8("رشت")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Forces the connection checker to report being online, so requests are sent.
        ConnectionChecker::setOfflineOverride(false);
    }

    // nullopt removes the override for tests run after this class.
    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    void init()
    {
        // The fake forgets queued failures and its request log, and UrlHelper its applied base
        // url, so no test sees another's.
        m_service->reset();
        UrlHelper::reset();
        QCoreApplication::setApplicationVersion(QStringLiteral("10"));
        m_store = std::make_shared<PreferencesStore>(m_home.path() + QStringLiteral("/prefs-%1.json").arg(++m_run));
        m_store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(m_store, std::make_shared<MemorySecureStore>());
        waitOrThrow(m_prefs->init());
        // The stored configuration points at the fake; startup applies it before any request.
        waitOrThrow(m_prefs->setUrlData(m_service->configText()));
        m_tempDb = std::make_shared<TempDb>();
        m_repository = std::make_unique<AppRepository>(
            std::make_shared<AppApiService>(std::make_shared<NetworkHelper>(m_tempDb)), m_prefs, m_tempDb);
    }

    void noStoredConfigurationSendsNothing()
    {
        // With no configuration stored, startup fails before anything is sent and the stored
        // account is not restored.
        waitOrThrow(m_prefs->setUrlData(QString()));
        storeAccount(QStringLiteral("test-token"));
        const DataState<StartupData> result = waitOrThrow(m_repository->getStartupData());
        QVERIFY(result.isError());
        QCOMPARE(result.message, QString::fromUtf8("خطایی رخ داده است"));
        QCOMPARE(apiRequests().size(), 0);
        QVERIFY(!UrlHelper::baseUrl);
        QCOMPARE(m_tempDb->apiKey, QString());
        QVERIFY(!m_tempDb->isLoggedIn.value());
    }

    void signedInStartUp()
    {
        storeAccount(QStringLiteral("test-token"));
        const DataState<StartupData> result = waitOrThrow(m_repository->getStartupData());
        QVERIFY2(result.isSuccess(), qPrintable(result.message));
        QCOMPARE(result.message, QString());
        QVERIFY(result.data->isAuth);

        // The configuration was applied and the restored key went out with the request.
        QCOMPARE(UrlHelper::baseUrl, m_service->baseUrl());
        const QJsonArray log = apiRequests();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0)[QStringLiteral("path")].toString(), QStringLiteral("/api/startup"));
        // The key goes out as "Bearer " followed by the restored token.
        QCOMPARE(log.at(0)[QStringLiteral("headers")][QStringLiteral("zelmora-api-key")].toString(),
                 QStringLiteral("Bearer test-token"));

        QVERIFY(m_tempDb->isLoggedIn.value());
        QCOMPARE(m_tempDb->apiKey, QStringLiteral("test-token"));
        QCOMPARE(m_tempDb->username.value(), QStringLiteral("sara_m"));
        QCOMPARE(m_tempDb->avatar.value(), QStringLiteral("/media/avatars/sara.jpg"));
        // TempDb receives the fake's six genres, the same list the result carries.
        QCOMPARE(m_tempDb->genres.size(), 6);
        QCOMPARE(m_tempDb->genres, result.data->genres);
        QCOMPARE(m_tempDb->vipInfo.value(), (VipInfo{true, 24, 80}));
        QVERIFY(m_tempDb->haveUnreadNotif.value());
        QCOMPARE(m_tempDb->supportLink, QStringLiteral("https://t.example/zelmora_support"));
        QCOMPARE(m_prefs->getCity(), QString::fromUtf8("رشت"));
    }

    void signedOutStartUpSendsBareBearer()
    {
        const DataState<StartupData> result = waitOrThrow(m_repository->getStartupData());
        QVERIFY(result.isSuccess());
        // With no account stored the header still goes out, with an empty token after "Bearer ".
        QCOMPARE(apiRequests().at(0)[QStringLiteral("headers")][QStringLiteral("zelmora-api-key")].toString(),
                 QStringLiteral("Bearer "));
        QVERIFY(!m_tempDb->isLoggedIn.value());
        QCOMPARE(m_tempDb->username.value(), QString());
    }

    void rejectedSignInClearsTheAccount_data()
    {
        // Each row is an answer where is_auth is not true: false, missing or null.
        QTest::addColumn<QJsonObject>("answer"); // empty: the fake's own answer for an unknown token
        QTest::newRow("is_auth false") << QJsonObject();
        QTest::newRow("is_auth absent") << startupAnswer({{QStringLiteral("support_link"), QStringLiteral("x")}});
        QTest::newRow("is_auth null") << startupAnswer({{QStringLiteral("is_auth"), QJsonValue::Null}});
    }

    void rejectedSignInClearsTheAccount()
    {
        QFETCH(QJsonObject, answer);
        if (!answer.isEmpty())
            m_service->failNext(QStringLiteral("startup"), answer);
        storeAccount(QStringLiteral("expired-token"));
        // A playback setting stored beside the account, to show that clearing the account leaves
        // it.
        waitOrThrow(m_prefs->setSubSize(44));

        // The flag goes true (restored) before it goes false (refused).
        QList<bool> seen;
        // Records every value the login flag takes while startup runs.
        const int handle = m_tempDb->isLoggedIn.listen([&seen](const bool &value) { seen << value; });
        // Stops listening when the test leaves, even on a failed check.
        const auto unlisten = qScopeGuard([this, handle] { m_tempDb->isLoggedIn.unlisten(handle); });
        const DataState<StartupData> result = waitOrThrow(m_repository->getStartupData());
        QVERIFY2(result.isSuccess(), qPrintable(result.message));
        QCOMPARE(apiRequests().at(0)[QStringLiteral("headers")][QStringLiteral("zelmora-api-key")].toString(),
                 QStringLiteral("Bearer expired-token"));
        // The account is first restored from the preferences, then cleared by the server's answer.
        QCOMPARE(seen, (QList<bool>{true, false}));

        QVERIFY(!m_tempDb->isLoggedIn.value());
        QCOMPARE(m_tempDb->apiKey, QString());
        QCOMPARE(m_tempDb->username.value(), QString());
        QCOMPARE(m_tempDb->avatar.value(), QString());
        QCOMPARE(m_prefs->getApiKey(), QString());
        QCOMPARE(m_prefs->getUsername(), QString());
        QCOMPARE(m_prefs->getCity(), QString());
        // Every account key is gone from the store itself, not only from the getters.
        for (const char *key : SharedPreferenceHelper::kAccountKeys)
            QVERIFY2(!m_store->contains(QString::fromLatin1(key)), key);
        // Configuration and playback settings stay.
        QCOMPARE(m_prefs->getUrlData(), m_service->configText());
        QCOMPARE(waitOrThrow(m_prefs->getSubSize()), 44);
    }

    void unwritablePreferencesStillSignOut()
    {
        // The store's folder turns into a file after the account was saved: every write fails.
        const QString folder = m_home.path() + QStringLiteral("/locked-%1").arg(m_run);
        m_store = std::make_shared<PreferencesStore>(folder + QStringLiteral("/prefs.json"));
        m_store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(m_store, std::make_shared<MemorySecureStore>());
        waitOrThrow(m_prefs->init());
        waitOrThrow(m_prefs->setUrlData(m_service->configText()));
        storeAccount(QStringLiteral("expired-token"));
        // Replacing the folder with a file of the same name makes every later save of the store
        // fail.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Confirms that writes now throw before startup is tried.
        QVERIFY_THROWS_EXCEPTION(std::exception, waitOrThrow(m_prefs->setCity(QStringLiteral("x"))));

        // A repository built on the preferences whose writes fail; signing out must still clear
        // the account in memory.
        AppRepository repository(std::make_shared<AppApiService>(std::make_shared<NetworkHelper>(m_tempDb)), m_prefs,
                                 m_tempDb);
        const DataState<StartupData> result = waitOrThrow(repository.getStartupData());
        QVERIFY2(result.isSuccess(), qPrintable(result.message));
        QVERIFY(!m_tempDb->isLoggedIn.value());
        QCOMPARE(m_tempDb->apiKey, QString());
        QCOMPARE(m_prefs->getApiKey(), QString());
    }

    // Each row is a startup failure: a refusal with a message, an HTTP error, a dropped
    // connection, or a server nothing answers on.
    void refusedStartUpKeepsTheRestoredAccount_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message"); // empty: any non-empty text
        QTest::newRow("status false")
            << QJsonObject{{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), false},
                                                                {QStringLiteral("message"), QString::fromUtf8("سرویس در حال به‌روزرسانی است")}}}}
            << false << QString::fromUtf8("سرویس در حال به‌روزرسانی است");
        QTest::newRow("server error")
            << QJsonObject{{QStringLiteral("status"), 503}, {QStringLiteral("json"), QJsonObject{{QStringLiteral("message"), QStringLiteral("busy")}}}}
            << false << QStringLiteral("busy");
        QTest::newRow("dropped connection") << QJsonObject{{QStringLiteral("drop"), true}} << false << QString();
        QTest::newRow("unreachable") << QJsonObject() << true << QString();
    }

    void refusedStartUpKeepsTheRestoredAccount()
    {
        QFETCH(QJsonObject, failure);
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        if (unreachable) {
            // Points the stored configuration at a closed port while keeping the fake's pin, so
            // the request cannot connect.
            const QString text = m_service->setConfigPlainText(
                QStringLiteral("https://127.0.0.1:%1;%2;wss://127.0.0.1:1").arg(closedPort()).arg(m_service->pin()));
            waitOrThrow(m_prefs->setUrlData(text));
        } else {
            m_service->failNext(QStringLiteral("startup"), failure);
        }
        storeAccount(QStringLiteral("test-token"));
        const DataState<StartupData> result = waitOrThrow(m_repository->getStartupData());
        // Any failure leaves the restored account signed in and fills nothing from the server.
        QVERIFY(result.isError());
        QVERIFY(!result.data);
        if (message.isEmpty())
            QVERIFY(!result.message.isEmpty());
        else
            QCOMPARE(result.message, message);
        QVERIFY(m_tempDb->isLoggedIn.value());
        QCOMPARE(m_tempDb->apiKey, QStringLiteral("test-token"));
        QCOMPARE(m_tempDb->username.value(), QStringLiteral("sara_m"));
        QCOMPARE(m_prefs->getApiKey(), QStringLiteral("test-token"));
        QVERIFY(m_tempDb->genres.isEmpty());
    }

    void successWithoutResultIsAnError()
    {
        // status true without a result object counts as an error with the generic message.
        m_service->failNext(QStringLiteral("startup"),
                            {{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true}}}});
        const DataState<StartupData> result = waitOrThrow(m_repository->getStartupData());
        QVERIFY(result.isError());
        QCOMPARE(result.message, QString::fromUtf8("خطایی رخ داده است"));
    }

    // An update is available when the offered version exceeds the build, and required when
    // requires_version does; "57" against 60/58 gives both, "58" against 58/58 neither.
    void updateFlags_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QJsonValue>("version");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("required");
        const auto version = [](int v, int r) {
            return QJsonValue(QJsonObject{{QStringLiteral("version"), v}, {QStringLiteral("requires_version"), r}});
        };
        QTest::newRow("newer offered") << "57" << version(58, 50) << true << false;
        QTest::newRow("newer required") << "57" << version(60, 58) << true << true;
        QTest::newRow("same build") << "58" << version(58, 58) << false << false;
        QTest::newRow("not a number counts as 0") << "1.4.0" << version(1, 0) << true << false;
        // The empty build counts as 0: version 0 is not newer, but requires_version 1 is.
        QTest::newRow("empty counts as 0") << "" << version(0, 1) << false << true;
        QTest::newRow("no version offers nothing") << "" << QJsonValue() << false << false;
    }

    void updateFlags()
    {
        QFETCH(QString, build);
        QFETCH(QJsonValue, version);
        QFETCH(bool, available);
        QFETCH(bool, required);
        QCoreApplication::setApplicationVersion(build);
        QJsonObject result{{QStringLiteral("is_auth"), false}};
        // A missing version key leaves both flags false.
        if (!version.isUndefined())
            result.insert(QStringLiteral("version"), version);
        m_service->failNext(QStringLiteral("startup"), startupAnswer(result));
        const DataState<StartupData> state = waitOrThrow(m_repository->getStartupData());
        QVERIFY2(state.isSuccess(), qPrintable(state.message));
        QCOMPARE(state.data->version.updateAvailable, available);
        QCOMPARE(state.data->version.updateRequired, required);
    }

    void searchTaxonomies()
    {
        m_service->useAsApi();
        // A stale entry that the successful call must replace.
        m_tempDb->languages = {Taxonomy{1, QStringLiteral("old")}};
        const DataState<> result = waitOrThrow(m_repository->getSearchTaxonomies());
        QVERIFY(result.isSuccess());
        QVERIFY(!result.data);
        QCOMPARE(m_tempDb->contries.size(), 4);
        QCOMPARE(m_tempDb->contries.at(0).name, QString::fromUtf8("ایران"));
        QCOMPARE(m_tempDb->languages.size(), 4);
        QCOMPARE(m_tempDb->ageRates.size(), 3);

        // Without "languages" the list empties; a failure leaves what is there.
        m_service->failNext(QStringLiteral("search_taxonomies"),
                            startupAnswer({{QStringLiteral("countries"), QJsonArray{}}}));
        QVERIFY(waitOrThrow(m_repository->getSearchTaxonomies()).isSuccess());
        QVERIFY(m_tempDb->languages.isEmpty());
        QVERIFY(m_tempDb->contries.isEmpty());

        m_tempDb->ageRates = {Taxonomy{7, QStringLiteral("keep")}};
        // Countries of the wrong kind make the call fail, and the failure leaves ageRates as they
        // were.
        m_service->failNext(QStringLiteral("search_taxonomies"),
                            startupAnswer({{QStringLiteral("countries"), QStringLiteral("wrong kind")}}));
        const DataState<> failed = waitOrThrow(m_repository->getSearchTaxonomies());
        QVERIFY(failed.isError());
        QVERIFY(!failed.message.isEmpty());
        QCOMPARE(m_tempDb->ageRates.size(), 1);
    }

    void standardOutcomeOnFailure()
    {
        // A server refusal carries the server's message; an unreachable server the client's.
        m_service->useAsApi();
        m_service->failNext(QStringLiteral("subscription_plans"),
                            {{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), false},
                                                                  {QStringLiteral("message"), QString::fromUtf8("فروش موقتا متوقف است")}}}});
        const DataState<QList<Plan>> refused = waitOrThrow(m_repository->getPlans());
        QVERIFY(refused.isError());
        QCOMPARE(refused.message, QString::fromUtf8("فروش موقتا متوقف است"));

        // Points the base url at a closed port, so the purchase request fails in the client.
        UrlHelper::baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
        const DataState<QString> unreachable = waitOrThrow(m_repository->buy(1, QStringLiteral("zarinpal"), std::nullopt));
        QVERIFY(unreachable.isError());
        QVERIFY(!unreachable.message.isEmpty());
        QVERIFY(!unreachable.data);
    }

    void playbackSettings()
    {
        AppRepository &repo = *m_repository;
        // The defaults before anything is stored: speed 1, margin 69, size 30, font 1, background
        // 2, text colour 0, quality 3.
        QCOMPARE(waitOrThrow(repo.getVideoSpeed()), 1);
        QCOMPARE(waitOrThrow(repo.getSubMargin()), 69);
        QCOMPARE(waitOrThrow(repo.getSubSize()), 30);
        QCOMPARE(waitOrThrow(repo.getSubFont()), 1);
        QCOMPARE(waitOrThrow(repo.getSubBgColor()), 2);
        QCOMPARE(waitOrThrow(repo.getSubTextColor()), 0);
        QCOMPARE(waitOrThrow(repo.getDefaultPlaybackQuality()), 3);

        waitOrThrow(repo.setVideoSpeed(4));
        waitOrThrow(repo.setSubMargin(-5));
        waitOrThrow(repo.setSubSize(48));
        waitOrThrow(repo.setSubFont(2));
        waitOrThrow(repo.setSubBgColor(0));
        waitOrThrow(repo.setSubTextColor(1));
        waitOrThrow(repo.setDefaultPlaybackQuality(0));
        // Reads the raw store, where -99 marks a key that was never written.
        const QList<int> stored{m_store->getInt(QStringLiteral("videoSpeed")).value_or(-99),
                                m_store->getInt(QStringLiteral("subtitleMargin")).value_or(-99),
                                m_store->getInt(QStringLiteral("subtitleSize")).value_or(-99),
                                m_store->getInt(QStringLiteral("subtitleFont")).value_or(-99),
                                m_store->getInt(QStringLiteral("subtitleBgColor")).value_or(-99),
                                m_store->getInt(QStringLiteral("subtitleTextColor")).value_or(-99),
                                m_store->getInt(QStringLiteral("defaultPlaybackQuality")).value_or(-99)};
        QCOMPARE(stored, (QList<int>{4, -5, 48, 2, 0, 1, 0}));
        // The getters return the new values, including the negative margin.
        QCOMPARE(waitOrThrow(repo.getSubMargin()), -5);
        QCOMPARE(waitOrThrow(repo.getDefaultPlaybackQuality()), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppRepository)
#include "tst_app_repository.moc"
