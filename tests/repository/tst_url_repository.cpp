/*
 * Checks UrlRepository::getBaseUrl, which downloads the configuration file, applies its base
 * address, certificate pin and socket address to UrlHelper, and passes the downloaded text to a
 * store. Attempts come in series of one request to the file's own address followed by four to the
 * "/uc" download form, ten attempts in all. An answer that cannot be deciphered, applied or stored
 * counts as a failed attempt. requestForms turns the fake service's request log into a string of
 * letters, so each test can compare the order of attempts. Each test builds a fresh repository
 * whose store either appends to m_stored or throws while m_storeFails is set.
 */
#include "repository/url_repository.h"
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/url_helper.h"
#include "utils/connection_checker.h"
#include "support/fake_service.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <stdexcept>

namespace {

// A failConfig spec: the HTTP status and body to answer with, and "times", the number of
// consecutive configuration requests that get this answer.
QJsonObject failure(int status, const QString &body = QStringLiteral("unavailable"), int times = 1)
{
    return {{QStringLiteral("status"), status}, {QStringLiteral("body"), body}, {QStringLiteral("times"), times}};
}

} // namespace

class TestUrlRepository : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    // Every text the store callback received, in order; an empty list means nothing was stored.
    QStringList m_stored;
    bool m_storeFails = false;
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();

    // The store lambda captures this, so the repository it returns must not outlive the test
    // object; the store throws instead of storing while m_storeFails is set.
    UrlRepository repository()
    {
        auto api = std::make_shared<UrlApiService>(std::make_shared<NetworkHelper>(m_tempDb));
        return UrlRepository(api, [this](QString text) -> QCoro::Task<void> {
            if (m_storeFails)
                throw std::runtime_error("disk full");
            m_stored.append(text);
            co_return;
        });
    }

    // "P" for the file's own address, "U" for the "/uc" form with the right query.
    QString requestForms()
    {
        QString forms;
        for (const QJsonValue &value : m_service->requests()) {
            const QJsonObject request = value.toObject();
            const QString path = request.value(QStringLiteral("path")).toString();
            if (path == QStringLiteral("/config/zelmora.txt")) {
                forms += QLatin1Char('P');
            } else if (path == QStringLiteral("/config/zelmora.txt/uc")
                       && request.value(QStringLiteral("raw_query")).toString()
                           == QStringLiteral("export=download&id=") + QString::fromLatin1(FakeService::kFileId)) {
                forms += QLatin1Char('U');
            } else {
                // Any other request shows up as '?', so an unexpected request breaks the
                // comparison instead of being skipped.
                forms += QLatin1Char('?');
            }
        }
        return forms;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
    }

    void init()
    {
        m_service->reset();
        m_stored.clear();
        m_storeFails = false;
        // UrlHelper's addresses are static, so they are reset here; the failure cases can then
        // check that no base URL was applied.
        UrlHelper::reset();
    }

    void firstAnswerIsAppliedAndStored()
    {
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        QVERIFY(result.isSuccess());
        QCOMPARE(result.message, QString());
        QCOMPARE(requestForms(), QStringLiteral("P"));
        QCOMPARE(UrlHelper::baseUrl, m_service->baseUrl());
        QCOMPARE(UrlHelper::certificatePin, m_service->pin());
        QCOMPARE(UrlHelper::socketUrl, m_service->socketUrl());
        QCOMPARE(m_stored, QStringList{m_service->configText()});
    }

    // Each series is one P followed by four U. With 5 failures, attempts 1 to 5 (PUUUU) fail and
    // the sixth, a P, succeeds, giving "PUUUUP". With 12 failures the repository stops after ten
    // attempts and fails, so only ten forms appear.
    void requestOrder_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("forms");
        QTest::addColumn<bool>("success");
        QTest::newRow("second attempt") << 1 << QStringLiteral("PU") << true;
        QTest::newRow("fifth attempt") << 4 << QStringLiteral("PUUUU") << true;
        QTest::newRow("sixth attempt, second series") << 5 << QStringLiteral("PUUUUP") << true;
        QTest::newRow("tenth attempt") << 9 << QStringLiteral("PUUUUPUUUU") << true;
        QTest::newRow("all ten fail") << 10 << QStringLiteral("PUUUUPUUUU") << false;
        QTest::newRow("never more than ten") << 12 << QStringLiteral("PUUUUPUUUU") << false;
    }

    void requestOrder()
    {
        QFETCH(int, failures);
        QFETCH(QString, forms);
        QFETCH(bool, success);
        m_service->failConfig(failure(503, QStringLiteral("unavailable"), failures));
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        QCOMPARE(requestForms(), forms);
        QCOMPARE(result.isSuccess(), success);
        // The store is called once on success and never after ten failed attempts.
        QCOMPARE(m_stored.size(), success ? 1 : 0);
        if (!success) {
            QCOMPARE(result.message, QString::fromUtf8("خطایی رخ داده است"));
            QVERIFY(!UrlHelper::baseUrl);
        }
    }

    void unusableAnswersAreFailedAttempts_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::newRow("201 with a good text") << QJsonObject{}; // filled in the test: needs the real text
        // Each row fails only the first attempt, so the second attempt, a "/uc" request, must
        // succeed.
        QTest::newRow("200 JSON body") << QJsonObject{{QStringLiteral("status"), 200},
                                                      {QStringLiteral("json"), QJsonObject{{QStringLiteral("a"), 1}}}};
        QTest::newRow("200 not deciphering") << QJsonObject{{QStringLiteral("status"), 200},
                                                           {QStringLiteral("body"), QStringLiteral("<html>quota</html>")}};
        QTest::newRow("200 empty") << QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("body"), QString()}};
        QTest::newRow("connection dropped") << QJsonObject{{QStringLiteral("drop"), true}};
    }

    void unusableAnswersAreFailedAttempts()
    {
        QFETCH(QJsonObject, failure);
        if (failure.isEmpty())
            failure = {{QStringLiteral("status"), 201}, {QStringLiteral("body"), m_service->configText()}};
        m_service->failConfig(failure);
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        QVERIFY(result.isSuccess());
        // Even a 201 status carrying the real configuration text is counted as a failed attempt
        // and followed by a second request.
        QCOMPARE(requestForms(), QStringLiteral("PU"));
        QCOMPARE(m_stored, QStringList{m_service->configText()});
        QCOMPARE(UrlHelper::baseUrl, m_service->baseUrl());
    }

    void undecipherableFileNeverReplacesTheStoredOne()
    {
        m_service->setConfigRawText(QStringLiteral("this is not a configuration"));
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        QVERIFY(result.isError());
        // An answer that never deciphers uses up all ten attempts, and the store is never called.
        QCOMPARE(requestForms().size(), 10);
        QVERIFY(m_stored.isEmpty());
    }

    void configurationForms_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("applied");
        // The plain text is split into parts. A fourth part is ignored, while fewer than three
        // parts are refused, leaving nothing applied or stored.
        QTest::newRow("four parts, first three used") << QStringLiteral("https://a.test;pin;wss://s.test;extra") << true;
        QTest::newRow("two parts refused") << QStringLiteral("https://a.test;pin") << false;
        QTest::newRow("one part refused") << QStringLiteral("https://a.test") << false;
    }

    void configurationForms()
    {
        QFETCH(QString, plain);
        QFETCH(bool, applied);
        // setConfigPlainText returns the text the service will serve, which is what the store
        // should receive.
        const QString text = m_service->setConfigPlainText(plain);
        QVERIFY(!text.isEmpty());
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        QCOMPARE(result.isSuccess(), applied);
        QCOMPARE(m_stored, applied ? QStringList{text} : QStringList{});
        if (applied) {
            QCOMPARE(UrlHelper::baseUrl, QStringLiteral("https://a.test"));
            QCOMPARE(UrlHelper::certificatePin, QStringLiteral("pin"));
            QCOMPARE(UrlHelper::socketUrl, QStringLiteral("wss://s.test"));
        } else {
            QVERIFY(!UrlHelper::baseUrl);
        }
    }

    void failingStoreIsAFailedAttempt()
    {
        m_storeFails = true;
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        QVERIFY(result.isError());
        // A throw from the store is counted as a failed attempt rather than ending the download,
        // so all ten requests are still made.
        QCOMPARE(requestForms().size(), 10);
    }

    void storedInThePreferences()
    {
        const QString path = m_home.path() + QStringLiteral("/prefs-url.json");
        // Each helper reopens the file from disk, so the comparisons read what was written there,
        // not state held in memory.
        auto openHelper = [&path] {
            auto store = std::make_shared<PreferencesStore>(path);
            store->load();
            auto helper = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
            QCoro::waitFor(helper->init());
            return helper;
        };
        auto api = std::make_shared<UrlApiService>(std::make_shared<NetworkHelper>(m_tempDb));
        {
            UrlRepository repo(api, openHelper());
            QVERIFY(QCoro::waitFor(repo.getBaseUrl()).isSuccess());
        }
        QCOMPARE(openHelper()->getUrlData(), m_service->configText());

        // A later download that gives nothing usable keeps the stored configuration.
        m_service->setConfigRawText(QStringLiteral("<html>quota exceeded</html>"));
        {
            UrlRepository repo(api, openHelper());
            QVERIFY(QCoro::waitFor(repo.getBaseUrl()).isError());
        }
        QCOMPARE(openHelper()->getUrlData(), m_service->configText());
    }

    void startUpAfterDownload()
    {
        ConnectionChecker::setOfflineOverride(false);
        m_tempDb->apiKey = QStringLiteral("test-token");
        auto repo = repository();
        const BaseApiService api(std::make_shared<NetworkHelper>(m_tempDb));
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        const auto startup = QCoro::waitFor(api.get(QStringLiteral("/startup"), ignoreResult));
        // The global key and the override are restored before any check, because a failing QVERIFY
        // returns early and would otherwise leave them set for later tests.
        m_tempDb->apiKey.clear();
        ConnectionChecker::setOfflineOverride(std::nullopt);
        QVERIFY2(result.isSuccess(), qPrintable(result.message));
        QVERIFY2(startup.status, qPrintable(startup.message));
        const QJsonArray log = m_service->requests();
        // Exactly two requests: the configuration download, then the start-up call sent to the
        // base address that was just applied.
        QCOMPARE(log.size(), 2);
        const QJsonObject startupRequest = log.at(1).toObject();
        QCOMPARE(startupRequest.value(QStringLiteral("path")).toString(), QStringLiteral("/api/startup"));
        const QJsonObject headers = startupRequest.value(QStringLiteral("headers")).toObject();
        // The header carries the api key behind a "Bearer " prefix.
        QCOMPARE(headers.value(QStringLiteral("zelmora-api-key")).toString(), QStringLiteral("Bearer test-token"));
        QCOMPARE(headers.value(QStringLiteral("zelmora-desktop")).toString(), QStringLiteral("macOS"));
    }

    void offlineMakesTenQuickFailures()
    {
        // Points the configuration address at port 1 on the local host, where nothing answers. The
        // variable is set back to the service's address right after the call, before the checks.
        qputenv("ZELMORA_CONFIG_URL", "http://127.0.0.1:1/config/zelmora.txt");
        auto repo = repository();
        const DataState<> result = QCoro::waitFor(repo.getBaseUrl());
        qputenv("ZELMORA_CONFIG_URL", m_service->configUrl().toUtf8());
        QVERIFY(result.isError());
        QCOMPARE(result.message, QString::fromUtf8("خطایی رخ داده است"));
    }
};

QTEST_GUILESS_MAIN(TestUrlRepository)
#include "tst_url_repository.moc"
