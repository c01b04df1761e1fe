/*
 * Tests NetworkHelper's two HTTP clients against a local FakeService that logs each request with
 * its path and headers. The API client is built from UrlHelper::baseUrl and
 * UrlHelper::certificatePin and takes its key from the shared TempDb. It is expected to accept the
 * service's self-signed certificate only when the pin matches, and only for the host it captured.
 * The link client follows ZELMORA_CONFIG_URL, uses ordinary certificate checks and sends no API
 * headers. initTestCase starts the service and forces the connection checker online, init clears
 * the log and key before each test, and cleanupTestCase drops the override.
 */
#include "data/remote/network_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/json_reader.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QTest>

class TestNetworkHelper : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    // The helper holds the same TempDb the tests write to, so setting apiKey here changes the
    // header of the next request.
    std::shared_ptr<NetworkHelper> m_helper = std::make_shared<NetworkHelper>(m_tempDb);

    int apiRequests(const QString &path)
    {
        return m_service->timesAsked(path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Forcing online lets requests go out instead of being stopped as offline; cleanupTestCase
        // passes nullopt to remove the override.
        ConnectionChecker::setOfflineOverride(false);
    }

    void init()
    {
        // Every test starts with an empty request log and no key, so counts such as one logged
        // request refer to that test alone.
        m_service->reset();
        m_service->useAsApi();
        m_tempDb->apiKey.clear();
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    // The API's address is the site's with one trailing slash dropped, plus "/api"; a request's
    // address joins it to the path with every run of slashes after the scheme made one.
    void apiBaseUrl_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("joined");
        const QString startup = QStringLiteral("/startup");
        QTest::newRow("plain") << QStringLiteral("https://a.test") << startup << QStringLiteral("https://a.test/api")
                               << QStringLiteral("https://a.test/api/startup");
        QTest::newRow("one slash") << QStringLiteral("https://a.test/") << startup << QStringLiteral("https://a.test/api")
                                   << QStringLiteral("https://a.test/api/startup");
        QTest::newRow("two slashes lose one") << QStringLiteral("https://a.test//") << startup
                                              << QStringLiteral("https://a.test//api")
                                              << QStringLiteral("https://a.test/api/startup");
        QTest::newRow("with a path") << QStringLiteral("https://a.test/v2") << startup
                                     << QStringLiteral("https://a.test/v2/api")
                                     << QStringLiteral("https://a.test/v2/api/startup");
        QTest::newRow("doubled in path") << QStringLiteral("https://a.test") << QStringLiteral("//startup")
                                         << QStringLiteral("https://a.test/api")
                                         << QStringLiteral("https://a.test/api/startup");
    }

    void apiBaseUrl()
    {
        QFETCH(QString, site);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QFETCH(QString, joined);
        UrlHelper::baseUrl = site;
        QCOMPARE(NetworkHelper::apiBaseUrl(), expected);
        const auto client = m_helper->getClient();
        // Every row expects host a.test, whatever slashes or path surround it.
        QCOMPARE(client->options().apiHost, QStringLiteral("a.test"));
        QCOMPARE(client->joinedAddress(path), joined);
    }

    void noBaseAddress()
    {
        UrlHelper::baseUrl.reset();
        UrlHelper::certificatePin.reset();
        // With no base set the address is the bare /api; the request then fails with a message
        // before anything is sent.
        QCOMPARE(NetworkHelper::apiBaseUrl(), QStringLiteral("/api"));
        const auto response = waitOrThrow(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QVERIFY(!response.status);
        QVERIFY(!response.message.isEmpty());
        QCOMPARE(m_service->requests().size(), 0);
    }

    // The API client's headers: the key as "Bearer <token>", its blank kept when signed out (the
    // client must not trim it), the desktop's mark, and no Authorization.
    void apiHeaders_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        // The +, / and = in the token must arrive unchanged in the header.
        QTest::newRow("signed in") << QStringLiteral("tok+en/=") << QStringLiteral("Bearer tok+en/=");
        QTest::newRow("signed out") << QString() << QStringLiteral("Bearer ");
    }

    void apiHeaders()
    {
        QFETCH(QString, token);
        QFETCH(QString, expected);
        m_tempDb->apiKey = token;
        const auto response = waitOrThrow(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QVERIFY2(response.status, qPrintable(response.message));
        const QJsonArray log = m_service->requests();
        QCOMPARE(log.size(), 1);
        const QJsonObject request = log.first().toObject();
        QCOMPARE(request.value(QStringLiteral("path")).toString(), QStringLiteral("/api/startup"));
        const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
        QCOMPARE(headers.value(QStringLiteral("zelmora-api-key")).toString(), expected);
        QCOMPARE(headers.value(QStringLiteral("zelmora-desktop")).toString(), QStringLiteral("macOS"));
        QVERIFY(!headers.contains(QStringLiteral("authorization")));
    }

    void pinDecidesSelfSignedCertificate_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        const QString pin = m_service ? m_service->pin() : QString();
        QTest::newRow("bare") << pin << true;
        QTest::newRow("sha256/ prefix") << QStringLiteral("sha256/") + pin << true;
        // Blanks around the pin and a sha256/ prefix are both accepted, so the pin is compared
        // only after they are stripped.
        QTest::newRow("blanks around") << QStringLiteral(" \t") + pin + QStringLiteral("\n ") << true;
        // An empty pin accepts nothing: the self-signed certificate is then refused.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other key") << QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=") << false;
        QTest::newRow("garbage") << QStringLiteral("not-a-pin") << false;
    }

    void pinDecidesSelfSignedCertificate()
    {
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        UrlHelper::certificatePin = pin;
        const auto response = waitOrThrow(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QCOMPARE(response.status, accepted);
        // A refused certificate ends the handshake: the request itself never reaches the service.
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), accepted ? 1 : 0);
        if (!accepted)
            QVERIFY(!response.message.isEmpty());
    }

    // A built client keeps the pin it had: clearing the pin afterwards leaves it working, while a
    // fresh getClient() picks up the empty pin and fails.
    void pinIsCapturedWhenTheClientIsBuilt()
    {
        auto client = m_helper->getClient();
        UrlHelper::certificatePin = QString();
        HttpRequest request;
        request.path = QStringLiteral("/startup");
        QVERIFY(waitOrThrow(client->send(request)).ok());
        QVERIFY(!waitOrThrow(m_helper->getClient()->send(request)).ok());
    }

    void otherHostIsRefusedEvenWithTheRightKey()
    {
        // The service's certificate and pin are good, but a redirect takes the request to another
        // host name than the API host that the client captured: neither the pin nor the token
        // may follow it there.
        const QString port = QString::number(m_service->apiPort());
        const auto toOtherHost = waitOrThrow(BaseApiService(m_helper).get(
            QStringLiteral("/test/redirect"), asJson,
            {{QStringLiteral("to"), QStringLiteral("https://localhost:%1/api/startup").arg(port)}}));
        // localhost reaches the same service, but as another host name it is refused before
        // /api/startup is asked.
        QVERIFY(!toOtherHost.status);
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 0);

        const auto sameHost = waitOrThrow(BaseApiService(m_helper).get(
            QStringLiteral("/test/redirect"), asJson,
            {{QStringLiteral("to"), QStringLiteral("https://127.0.0.1:%1/api/startup").arg(port)}}));
        QVERIFY2(sameHost.status, qPrintable(sameHost.message));
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 1);
    }

    void apiHostWrittenAsLocalhostIsPinnedToo()
    {
        // Written as localhost from the start, this is the captured host, so the pin applies and
        // the request succeeds.
        UrlHelper::baseUrl = QStringLiteral("https://localhost:%1").arg(m_service->apiPort());
        const auto response = waitOrThrow(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QVERIFY2(response.status, qPrintable(response.message));
    }

    void normallyValidCertificateNeedsNoPin()
    {
        // Once the certificate is trusted the usual way, a wrong pin does not matter.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(QSslCertificate(m_service->certificatePem()));
        QSslConfiguration::setDefaultConfiguration(trusting);
        // A pin that does not match the service; the request must still pass because the
        // certificate is now trusted by its CA.
        UrlHelper::certificatePin = QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
        const auto response = waitOrThrow(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QSslConfiguration::setDefaultConfiguration(saved);
        QVERIFY2(response.status, qPrintable(response.message));
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 1);
    }

    void linkClientTrustsNoSelfSignedCertificate()
    {
        // The configuration client has no pin hook: only normal validation counts.
        qputenv("ZELMORA_CONFIG_URL", (m_service->baseUrl() + QStringLiteral("/api/startup")).toUtf8());
        const HttpResult result = waitOrThrow(m_helper->getLinkClient()->send(HttpRequest{}));
        qputenv("ZELMORA_CONFIG_URL", m_service->configUrl().toUtf8());
        QVERIFY(!result.ok());
        // No logged request means the handshake itself was refused.
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 0);
    }

    void linkClientSendsNoApiHeaders()
    {
        // ZELMORA_CONFIG_URL holds the service's configUrl here, as restored by the test above.
        const HttpResult result = waitOrThrow(m_helper->getLinkClient()->send(HttpRequest{}));
        QVERIFY(result.ok());
        const QJsonArray log = m_service->requests();
        QCOMPARE(log.size(), 1);
        const QJsonObject headers = log.first().toObject().value(QStringLiteral("headers")).toObject();
        QVERIFY(!headers.contains(QStringLiteral("zelmora-api-key")));
        QVERIFY(!headers.contains(QStringLiteral("zelmora-desktop")));
    }
};

QTEST_GUILESS_MAIN(TestNetworkHelper)
#include "tst_network_helper.moc"
