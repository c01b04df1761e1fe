#include "data/remote/network_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "utils/connection_checker.h"

#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QTest>

namespace {

nlohmann::json asJson(const nlohmann::json &value) { return value; }

template<typename T>
T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TestNetworkHelper : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<NetworkHelper> m_helper = std::make_shared<NetworkHelper>(std::make_shared<TempDb>());

    int apiRequests(const QString &path)
    {
        return m_service->timesAsked(path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        ConnectionChecker::setOfflineOverride(false);
    }

    void init()
    {
        m_service->reset();
        m_service->useAsApi();
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    void apiBaseUrl_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("https://a.test") << QStringLiteral("https://a.test/api");
        QTest::newRow("one slash") << QStringLiteral("https://a.test/") << QStringLiteral("https://a.test/api");
        QTest::newRow("two slashes lose one") << QStringLiteral("https://a.test//") << QStringLiteral("https://a.test//api");
        QTest::newRow("with a path") << QStringLiteral("https://a.test/v2") << QStringLiteral("https://a.test/v2/api");
    }

    void apiBaseUrl()
    {
        QFETCH(QString, site);
        QFETCH(QString, expected);
        UrlHelper::baseUrl = site;
        QCOMPARE(NetworkHelper::apiBaseUrl(), expected);
        const auto client = m_helper->getClient();
        QCOMPARE(client->options().apiHost, QStringLiteral("a.test"));
        QCOMPARE(client->joinedAddress(QStringLiteral("/startup")),
                 QStringLiteral("https://a.test") + (site.endsWith(QStringLiteral("v2")) ? QStringLiteral("/v2") : QString())
                     + QStringLiteral("/api/startup"));
    }

    void pinDecidesSelfSignedCertificate_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        const QString pin = m_service ? m_service->pin() : QString();
        QTest::newRow("bare") << pin << true;
        QTest::newRow("sha256/ prefix") << QStringLiteral("sha256/") + pin << true;
        QTest::newRow("blanks around") << QStringLiteral(" \t") + pin + QStringLiteral("\n ") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other key") << QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=") << false;
        QTest::newRow("garbage") << QStringLiteral("not-a-pin") << false;
    }

    void pinDecidesSelfSignedCertificate()
    {
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        UrlHelper::certificatePin = pin;
        const auto response = wait(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QCOMPARE(response.status, accepted);
        // A refused certificate ends the handshake: the request itself never reaches the service.
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), accepted ? 1 : 0);
        if (!accepted)
            QVERIFY(!response.message.isEmpty());
    }

    void pinIsCapturedWhenTheClientIsBuilt()
    {
        auto client = m_helper->getClient();
        UrlHelper::certificatePin = QString();
        HttpRequest request;
        request.path = QStringLiteral("/startup");
        QVERIFY(wait(client->send(request)).ok());
        QVERIFY(!wait(m_helper->getClient()->send(request)).ok());
    }

    void otherHostIsRefusedEvenWithTheRightKey()
    {
        // The service's certificate and pin are good, but a redirect takes the request to another
        // host name than the API host that the client captured: neither the pin nor the token
        // may follow it there.
        const QString port = QString::number(m_service->apiPort());
        const auto toOtherHost = wait(BaseApiService(m_helper).get(
            QStringLiteral("/test/redirect"), asJson,
            {{QStringLiteral("to"), QStringLiteral("https://localhost:%1/api/startup").arg(port)}}));
        QVERIFY(!toOtherHost.status);
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 0);

        const auto sameHost = wait(BaseApiService(m_helper).get(
            QStringLiteral("/test/redirect"), asJson,
            {{QStringLiteral("to"), QStringLiteral("https://127.0.0.1:%1/api/startup").arg(port)}}));
        QVERIFY2(sameHost.status, qPrintable(sameHost.message));
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 1);
    }

    void apiHostWrittenAsLocalhostIsPinnedToo()
    {
        UrlHelper::baseUrl = QStringLiteral("https://localhost:%1").arg(m_service->apiPort());
        const auto response = wait(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QVERIFY2(response.status, qPrintable(response.message));
    }

    void normallyValidCertificateNeedsNoPin()
    {
        // Once the certificate is trusted the usual way, the pin is not consulted at all.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(QSslCertificate(m_service->certificatePem()));
        QSslConfiguration::setDefaultConfiguration(trusting);
        UrlHelper::certificatePin = QStringLiteral("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
        const auto response = wait(BaseApiService(m_helper).get(QStringLiteral("/startup"), asJson));
        QSslConfiguration::setDefaultConfiguration(saved);
        QVERIFY2(response.status, qPrintable(response.message));
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 1);
    }

    void linkClientTrustsNoSelfSignedCertificate()
    {
        // The configuration client has no pin hook: only normal validation counts.
        qputenv("ZELMORA_CONFIG_URL", (m_service->baseUrl() + QStringLiteral("/api/startup")).toUtf8());
        const HttpResult result = wait(m_helper->getLinkClient()->send(HttpRequest{}));
        qputenv("ZELMORA_CONFIG_URL", m_service->configUrl().toUtf8());
        QVERIFY(!result.ok());
        QCOMPARE(apiRequests(QStringLiteral("/api/startup")), 0);
    }

    void linkClientSendsNoApiHeaders()
    {
        const HttpResult result = wait(m_helper->getLinkClient()->send(HttpRequest{}));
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
