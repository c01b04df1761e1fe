/*
 * Tests the splash bloc's start-up and update flow against a fake remote service and a local
 * update server, both set up once for the whole suite. Each test gets a fresh Harness from init,
 * stores or withholds a configuration, scripts one-off answers, builds a bloc and sends events,
 * then checks the recorded states, the effect names and the API paths the service was asked. The
 * start-up tests cover the configuration retry rules, the calls that follow the start-up call and
 * how failures end them. The update tests drive StartAppUpdateDownload, AppUpdateDownloadProgress
 * and ResetAppUpdateDownload from a Success state reached through reachSuccess, and check files
 * under the update directory.
 */
#include "config/deployment.h"
#include "screen/splash/bloc/splash_bloc.h"

#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/run_handler.h"
#include "support/test_app.h"
#include "support/update_server.h"
#include "support/wait.h"
#include "screen/splash/splash_harness.h"
#include "utils/update_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

using Kind = SplashState::Kind;
using DKind = UpdateDownloadState::Kind;

// A 500 answer handed to failNext, used where a test only needs one named operation to fail.
QJsonObject serverError()
{
    return {{QStringLiteral("status"), 500}};
}

} // namespace

// The suite shares one TestApp and one update server; cleanup sends a reset so a download still
// running ends with the test that started it.
class TestSplashBloc : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Points into m_app's fake service and is not owned, so it is valid only while m_app exists.
    FakeService *m_service = nullptr;
    // Local server for update downloads; the /files/, /status/ and /slow/ paths used below give a
    // full file, a chosen status code or a slow transfer.
    UpdateServer m_updates;
    QString m_updatesBase;
    // Remade by init for each test, so every test starts with empty states and effects.
    std::unique_ptr<Harness> h;

    // The API paths asked, in order; tests compare the whole list to prove which calls ran and
    // where the start stopped.
    QStringList apiPaths() const { return m_service->pathsAsked(QStringLiteral("/api/")); }
    // Counts configuration downloads, which sit outside /api/, to check how often the bloc fetched
    // a fresh configuration.
    int configRequests() const { return int(m_service->pathsAsked(QStringLiteral("/config/")).size()); }

    // Writes the service's configuration text as if a previous run had stored it, and waits for
    // the asynchronous write to finish.
    void storeConfiguration() { waitOrThrow(h->preferences->setUrlData(m_service->configText())); }

    // Runs the start-up with an answer that offers `link` as the installer, and checks it succeeded.
    void reachSuccess(const QString &link)
    {
        storeConfiguration();
        // failNext scripts the next answer of the named operation, a successful one here: version
        // 200 is above the app's 100 from init, so an update is offered.
        m_service->failNext(QStringLiteral("startup"),
                            startupAnswer({{QStringLiteral("version"), 200},
                                           {QStringLiteral("requires_version"), 0},
                                           {QStringLiteral("version_name"), QStringLiteral("2.0.0")},
                                           {QStringLiteral("direct_download_link"), link}}));
        h->makeBloc();
        h->send(GetStartupData{});
        // An offered update ends the start in Success with a Done effect ("update") and no
        // navigation, so the update dialog can take over.
        QVERIFY(h->bloc->state().isSuccess());
        QVERIFY(h->bloc->state().appVersion.updateAvailable);
        QCOMPARE(h->effects, QStringList{QStringLiteral("update")});
        // Cleared so the download tests see only what their own events produce.
        h->states.clear();
        h->effects.clear();
    }

private Q_SLOTS:
    // Runs once for the whole suite; the app and the update server outlive every test.
    void initTestCase()
    {
        // No options and an empty string, giving the default set-up with its fake service.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();

        QVERIFY(m_updates.start());
        m_updatesBase = m_updates.base();
        // Trusted in this process so the bloc's downloads accept links under m_updatesBase, which
        // the plain-http test row shows must not be http.
        m_updates.trustInThisProcess();
    }

    // The harness goes first, since it holds pointers into the app's services.
    void cleanupTestCase()
    {
        h.reset();
        m_app.reset();
        // The opener is static and outlives the bloc; an empty one clears what
        // supportLinkOpensOnlyHttpAddresses installed.
        SplashBloc::setUrlOpener({});
    }

    void init()
    {
        // A first start, signed out: no stored configuration or account, no address yet, no run's
        // values left by the test before.
        m_app->beforeEach();
        // The stored configuration, token and user name go, so each test stores only what it
        // needs.
        m_app->forgetLocalData();
        m_app->signOut();
        // The TempDb is shared through the app, so departments and the support link from a test
        // before would leak into the next checks.
        const auto tempDb = m_app->get<TempDb>();
        tempDb->departments.clear();
        tempDb->supportLink.clear();
        // Clears the address UrlHelper picked, so each test goes through choosing it again.
        UrlHelper::reset();
        // Newer than the fake service's default version: no update unless a test scripts one.
        QCoreApplication::setApplicationVersion(QStringLiteral("100"));
        h = std::make_unique<Harness>(*m_app);
    }

    // A download left running by a failing check is cancelled here; reset also removes its files
    // from the update directory.
    void cleanup()
    {
        if (h && h->bloc)
            h->send(ResetAppUpdateDownload{});
        h.reset();
    }

    // Building the bloc is enough to clear the update directory; the removal is asynchronous, so
    // QTRY polls for it, and the state is still Initial.
    void creationRemovesLeftoverUpdates()
    {
        QVERIFY(QDir().mkpath(AppUpdateHelper::updateDir()));
        QFile leftover(AppUpdateHelper::updateDir() + QStringLiteral("/old.dmg"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        h->makeBloc();
        QTRY_VERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir()));
        QCOMPARE(h->bloc->state().kind, Kind::Initial);
    }

    // Each row sets the stored configuration and how many start-up and configuration answers fail,
    // then gives the outcome and how many of each request are expected.
    void configurationSequence_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("startupFailures");
        QTest::addColumn<int>("configFailures");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("startupRequests");
        QTest::addColumn<int>("configDownloads");

        QTest::newRow("stored configuration works") << true << 0 << 0 << true << 1 << 0;
        // With nothing stored, the bloc downloads a configuration first and sends a single
        // start-up call.
        QTest::newRow("none stored: first call sends nothing") << false << 0 << 0 << true << 1 << 1;
        QTest::newRow("stored fails, fresh one works") << true << 1 << 0 << true << 2 << 1;
        // Two start-up failures: the stored configuration fails, a fresh one is downloaded once,
        // the retry also fails and the start ends in Error with no further retry.
        QTest::newRow("second call decides: fails") << true << 2 << 0 << false << 2 << 1;
        // All ten configuration downloads fail, so no start-up call is ever sent and the count of
        // ten downloads shows the bloc retried the download that many times.
        QTest::newRow("download fails") << false << 0 << 10 << false << 0 << 10;
    }

    // Each start emits exactly Loading, then Success or Error; on success the only effect is
    // navigation to the main route.
    void configurationSequence()
    {
        QFETCH(bool, stored);
        QFETCH(int, startupFailures);
        QFETCH(int, configFailures);
        QFETCH(bool, succeeds);
        QFETCH(int, startupRequests);
        QFETCH(int, configDownloads);

        if (stored)
            storeConfiguration();
        // The "times" field makes the service fail that many answers in a row before answering
        // normally.
        if (startupFailures > 0)
            m_service->failNext(QStringLiteral("startup"),
                                {{QStringLiteral("status"), 500}, {QStringLiteral("times"), startupFailures}});
        if (configFailures > 0)
            m_service->failConfig({{QStringLiteral("status"), 500}, {QStringLiteral("times"), configFailures}});

        h->makeBloc();
        h->send(GetStartupData{});

        QCOMPARE(h->kinds(), (QList<Kind>{Kind::Loading, succeeds ? Kind::Success : Kind::Error}));
        QCOMPARE(h->effects, succeeds ? QStringList{QStringLiteral("main")} : QStringList());
        const QStringList paths = apiPaths();
        QCOMPARE(paths.count(QStringLiteral("/api/startup")), startupRequests);
        // configRequests counts downloads, so a stored configuration that works shows zero.
        QCOMPARE(configRequests(), configDownloads);
        // Nothing after a failed start-up call.
        QCOMPARE(paths.contains(QStringLiteral("/api/home/sections")), succeeds);
        if (succeeds) {
            // Version 100 from init is not older than the service's default, so no update and the
            // download stays Idle.
            QVERIFY(!h->bloc->state().appVersion.updateAvailable);
            QCOMPARE(h->bloc->state().download.kind, DKind::Idle);
        }
    }

    // A build without its deployment values (the placeholder address): the offline dialog says that
    // no configuration address is set, where a real address that fails blames nothing.
    void unsetConfigurationAddressIsSaid_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("said");
        QTest::newRow("placeholder") << QStringLiteral("https://config.invalid/zelmora/config.txt") << true;
        QTest::newRow("placeholder host alone") << QStringLiteral("https://invalid/config.txt") << true;
        QTest::newRow("empty") << QStringLiteral(" ") << true;
        QTest::newRow("real address failing") << QString() << false;
    }

    // The real environment value is restored by the scope guard even when a QCOMPARE returns
    // early.
    void unsetConfigurationAddressIsSaid()
    {
        QFETCH(QString, address);
        QFETCH(bool, said);
        const QByteArray real = qgetenv("ZELMORA_CONFIG_URL");
        const auto restore = qScopeGuard([&] { qputenv("ZELMORA_CONFIG_URL", real); });
        // A null address row keeps the real address and makes its download fail instead, to show
        // an ordinary failure adds no details.
        if (address.isEmpty())
            m_service->failConfig({{QStringLiteral("status"), 500}, {QStringLiteral("times"), 10}});
        else
            qputenv("ZELMORA_CONFIG_URL", address.toUtf8());
        // Guards the row itself: the placeholder, the placeholder host and a blank value all count
        // as no address set.
        QCOMPARE(Deployment::hasConfigUrl(), !said);

        h->makeBloc();
        h->send(GetStartupData{});
        QCOMPARE(h->kinds(), (QList<Kind>{Kind::Loading, Kind::Error}));
        const QString details = h->bloc->state().details;
        QCOMPARE(details.contains(QStringLiteral("ZELMORA_CONFIG_URL")), said);
        // The details are non-empty exactly when they name the missing address variable.
        QCOMPARE(details.isEmpty(), !said);
    }

    // Each row sets a token and a failing operation, then gives the outcome and the exact API
    // paths asked in order.
    void callsAfterStartup_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("paths");

        const QString startup = QStringLiteral("/api/startup");
        const QString user = QStringLiteral("/api/user/data");
        const QString departments = QStringLiteral("/api/report/departments");
        const QString home = QStringLiteral("/api/home/sections");
        const QString taxonomies = QStringLiteral("/api/search_taxonomies");

        QTest::newRow("signed out") << QString() << QString() << true << QStringList{startup, home, taxonomies};
        QTest::newRow("signed in") << QStringLiteral("test-token") << QString() << true
                                   << QStringList{startup, user, departments, home, taxonomies};
        // The fake service does not accept this token: the start goes on signed out, with no user
        // or department calls, and isLoggedIn ends false.
        QTest::newRow("sign-in no longer valid") << QStringLiteral("expired-token") << QString() << true
                                                 << QStringList{startup, home, taxonomies};
        // A failing user-data call does not stop the start; the department and home calls still
        // follow.
        QTest::newRow("user data fails: ignored") << QStringLiteral("test-token") << QStringLiteral("user_data") << true
                                                  << QStringList{startup, user, departments, home, taxonomies};
        // A failing department call ends the start in Error, and no later call is made.
        QTest::newRow("report categories fail") << QStringLiteral("test-token") << QStringLiteral("report_departments")
                                                << false << QStringList{startup, user, departments};
        QTest::newRow("home sections fail") << QString() << QStringLiteral("getHomeSections") << false
                                            << QStringList{startup, home};
        QTest::newRow("taxonomies fail") << QString() << QStringLiteral("search_taxonomies") << false
                                         << QStringList{startup, home, taxonomies};
    }

    // A token alone makes the bloc treat the user as signed in, which adds the user-data and
    // department calls after start-up.
    void callsAfterStartup()
    {
        QFETCH(QString, token);
        QFETCH(QString, failing);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, paths);

        storeConfiguration();
        if (!token.isEmpty()) {
            waitOrThrow(h->preferences->setApiKey(token));
            waitOrThrow(h->preferences->setUsername(QStringLiteral("sara_m")));
        }
        if (!failing.isEmpty())
            m_service->failNext(failing, serverError());

        h->makeBloc();
        h->send(GetStartupData{});

        QCOMPARE(apiPaths(), paths);
        QCOMPARE(h->kinds(), (QList<Kind>{Kind::Loading, succeeds ? Kind::Success : Kind::Error}));
        // Departments are only loaded when the department call ran, so the check is limited to
        // those rows.
        if (succeeds && paths.contains(QStringLiteral("/api/report/departments")))
            QVERIFY(!h->tempDb->departments.isEmpty());
        if (token == QStringLiteral("expired-token"))
            QVERIFY(!h->tempDb->isLoggedIn.value());
    }

    // A list answered successfully without "result" (absent or null) is an empty list, not a
    // failure that would keep the user out of the whole program: an empty home, no report
    // categories, and the start goes on to the main layout.
    void emptyListsDoNotStopTheStart_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("envelope");
        const QJsonObject absent{{QStringLiteral("status"), true}};
        const QJsonObject null{{QStringLiteral("status"), true},
                               {QStringLiteral("message"), QString()},
                               {QStringLiteral("result"), QJsonValue()}};
        QTest::newRow("home sections, result absent") << QStringLiteral("getHomeSections") << absent;
        QTest::newRow("home sections, result null") << QStringLiteral("getHomeSections") << null;
        QTest::newRow("report categories, result absent") << QStringLiteral("report_departments") << absent;
        QTest::newRow("report categories, result null") << QStringLiteral("report_departments") << null;
    }

    // Signed in, so both the department and the home-section calls run; the scripted envelope
    // answers only the named operation.
    void emptyListsDoNotStopTheStart()
    {
        QFETCH(QString, operation);
        QFETCH(QJsonObject, envelope);
        storeConfiguration();
        waitOrThrow(h->preferences->setApiKey(QStringLiteral("test-token")));
        waitOrThrow(h->preferences->setUsername(QStringLiteral("sara_m")));
        // Status 200 with an envelope lacking a usable result: a scripted success, not a failure.
        m_service->failNext(operation, {{QStringLiteral("status"), 200}, {QStringLiteral("json"), envelope}});

        h->makeBloc();
        h->send(GetStartupData{});

        QCOMPARE(h->kinds(), (QList<Kind>{Kind::Loading, Kind::Success}));
        QCOMPARE(h->effects, QStringList{QStringLiteral("main")});
        QCOMPARE(apiPaths(), (QStringList{QStringLiteral("/api/startup"), QStringLiteral("/api/user/data"),
                                          QStringLiteral("/api/report/departments"),
                                          QStringLiteral("/api/home/sections"),
                                          QStringLiteral("/api/search_taxonomies")}));
        const bool home = operation == QStringLiteral("getHomeSections");
        // Only the operation given the empty answer ends with an empty list; the other keeps what
        // the service sent.
        QCOMPARE(h->tempDb->homeSections.value().isEmpty(), home);
        QCOMPARE(h->tempDb->departments.isEmpty(), !home);
    }

    void anErrorRaisedByAStepEndsOffline_data()
    {
        QTest::addColumn<bool>("inStartupCall"); // else while the home sections are taken in
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("start-up call") << true << QStringList{QStringLiteral("/api/startup")};
        QTest::newRow("home sections") << false
                                       << QStringList{QStringLiteral("/api/startup"), QStringLiteral("/api/home/sections")};
    }

    // A listener that throws on TempDb's value change makes the write inside the step raise,
    // rather than the service answering a failure.
    void anErrorRaisedByAStepEndsOffline()
    {
        QFETCH(bool, inStartupCall);
        QFETCH(QStringList, paths);
        storeConfiguration();
        // Something a step calls raises instead of answering a failure.
        const auto raise = [](const auto &) { throw std::runtime_error("raised by a step"); };
        // vipInfo is written while the start-up answer is handled and homeSections while the home
        // call is, which sets where the start stops.
        const int id = inStartupCall ? h->tempDb->vipInfo.listen(raise) : h->tempDb->homeSections.listen(raise);
        // The listener stays on the shared TempDb unless removed, and would break later tests.
        const auto unlisten = qScopeGuard([&] {
            if (inStartupCall)
                h->tempDb->vipInfo.unlisten(id);
            else
                h->tempDb->homeSections.unlisten(id);
        });

        h->makeBloc();
        h->send(GetStartupData{});
        QCOMPARE(apiPaths(), paths);
        // A raised error ends in Error like a failed answer, with no navigation or other effect.
        QCOMPARE(h->kinds(), (QList<Kind>{Kind::Loading, Kind::Error}));
        QVERIFY(h->effects.isEmpty());
    }

    void updateFlagsComeFromTheStartupAnswer_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("requiredVersion");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("required");
        QTest::newRow("none") << 100 << 0 << false << false;
        // The app's version is 100 from init: 101 is newer, so an update is available, and a
        // required version of 100 is not above it, so it is not required.
        QTest::newRow("available") << 101 << 100 << true << false;
        // A required version of 110 is above 100, so the update is required as well as available.
        QTest::newRow("required") << 120 << 110 << true << true;
    }

    void updateFlagsComeFromTheStartupAnswer()
    {
        QFETCH(int, version);
        QFETCH(int, requiredVersion);
        QFETCH(bool, available);
        QFETCH(bool, required);
        storeConfiguration();
        m_service->failNext(QStringLiteral("startup"),
                            startupAnswer({{QStringLiteral("version"), version},
                                           {QStringLiteral("requires_version"), requiredVersion},
                                           {QStringLiteral("version_name"), QStringLiteral("2.0.0")}}));
        h->makeBloc();
        h->send(GetStartupData{});
        QVERIFY(h->bloc->state().isSuccess());
        QCOMPARE(h->bloc->state().updateAvailable(), available);
        QCOMPARE(h->bloc->state().updateRequired(), required);
        QCOMPARE(h->bloc->state().versionName(), QStringLiteral("2.0.0"));
    }

    void startsOnceAfterTheFirstFrame_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("gone before the frame") << false;
    }

    // The bloc waits for the item's window to show a frame before it starts, and starts only if
    // the item is visible by then.
    void startsOnceAfterTheFirstFrame()
    {
        QFETCH(bool, shown);
        storeConfiguration();
        h->makeBloc();
        QQuickWindow window;
        QQuickItem screen;
        screen.setParentItem(window.contentItem());
        // Nothing is emitted yet: starting waits for frameSwapped.
        h->bloc->startAfterFirstFrame(&screen);
        QVERIFY(h->states.isEmpty());
        screen.setVisible(shown);
        // A threaded render loop can queue several frames before the first one is handled.
        for (int i = 0; i < 3; ++i)
            Q_EMIT window.frameSwapped();
        if (!shown) {
            // The queued frames have been handled by now.
            runQueuedEvents();
            QVERIFY(h->states.isEmpty());
            return;
        }
        // The start runs asynchronously after the frame, so QTRY polls until it succeeds.
        QTRY_VERIFY(h->bloc->state().isSuccess());
        runQueuedEvents();
        QCOMPARE(h->kinds(), (QList<Kind>{Kind::Loading, Kind::Success}));
        // Three frames but one start-up call: the start happens only once.
        QCOMPARE(apiPaths().count(QStringLiteral("/api/startup")), 1);
    }

    // A blank link counts as no link: the download fails at once with the error message, shown in
    // the state and as a failed effect.
    void downloadNeedsALink()
    {
        reachSuccess(QStringLiteral("   "));
        h->send(StartAppUpdateDownload{});
        QCOMPARE(h->downloadKinds(), QList<DKind>{DKind::Error});
        QCOMPARE(h->bloc->state().download.message, QString::fromUtf8("لینک دانلود معتبر نیست"));
        QCOMPARE(h->effects, QStringList{QStringLiteral("failed ") + QString::fromUtf8("لینک دانلود معتبر نیست")});
    }

    // The local server's file is 300000 bytes; progress states are read back from the recorded
    // states.
    void downloadReachesReady()
    {
        reachSuccess(m_updatesBase + QStringLiteral("/files/zelmora-2.0.0.dmg"));
        h->send(StartAppUpdateDownload{});

        const QList<DKind> kinds = h->downloadKinds();
        QCOMPARE(kinds.first(), DKind::Downloading);
        QCOMPARE(kinds.last(), DKind::Ready);
        // The first recorded state after reachSuccess is the download's start with nothing
        // received.
        QCOMPARE(h->states.first().download.received, 0);
        // Progress keyed by whole percent: never more than one state per percent, plus start and end.
        QVERIFY2(kinds.size() <= 103, qPrintable(QString::number(kinds.size())));
        QVERIFY(kinds.size() > 3);
        const SplashState &last = h->states.last();
        QCOMPARE(last.download.filePath,
                 QDir(AppUpdateHelper::updateDir()).filePath(QStringLiteral("zelmora-2.0.0.dmg")));
        // The whole file is on disk under the update directory, named after the link's last path
        // part.
        QCOMPARE(QFileInfo(last.download.filePath).size(), 300000);
        QCOMPARE(h->effects, QStringList{QStringLiteral("installer ") + last.download.filePath});
        // The progress dialog's figures once ready: the file's length and 100 %.
        QCOMPARE(h->bloc->state().received(), 300000);
        QCOMPARE(h->bloc->state().total(), 300000);
        QCOMPARE(h->bloc->state().percent(), 100);
        // 300000 / 1024 = 292.97, shown with one decimal as 293.0 KB.
        QCOMPARE(h->bloc->state().sizeText(), QString::fromUtf8("100% (293.0 KB از 293.0 KB)"));
        // The downloading states before it carried growing figures.
        const SplashState &beforeLast = h->states.at(h->states.size() - 2);
        QCOMPARE(beforeLast.download.kind, DKind::Downloading);
        QCOMPARE(beforeLast.download.received, 300000);
        QCOMPARE(beforeLast.download.total, 300000);
    }

    // Each row gives a link path and the error message expected; an empty message means the
    // download must succeed.
    void failedDownloadShowsAMessageAndCleansUp_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("status below 400") << QStringLiteral("/status/304")
                                          << QString::fromUtf8("دانلود با خطا مواجه شد (304)");
        // 203 is inside 2xx, so the download goes on to Ready.
        QTest::newRow("status 203 is no failure: 2xx")
            << QStringLiteral("/status/203") << QString();
        // Links that are not https are refused before any request, with the same message as a
        // blank link.
        QTest::newRow("not http(s)") << QStringLiteral("file:///etc/passwd")
                                     << QString::fromUtf8("لینک دانلود معتبر نیست");
        QTest::newRow("plain http") << QStringLiteral("http://127.0.0.1:1/files/zelmora-2.0.0.dmg")
                                    << QString::fromUtf8("لینک دانلود معتبر نیست");
    }

    // After a failure the update directory is gone, so no partial file is left behind.
    void failedDownloadShowsAMessageAndCleansUp()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // Paths starting with a slash are on the local server; the others are full links as given.
        const QString link = path.startsWith(QLatin1Char('/')) ? m_updatesBase + path : path;
        reachSuccess(link);
        h->send(StartAppUpdateDownload{});
        if (message.isEmpty()) {
            QCOMPARE(h->downloadKinds().last(), DKind::Ready);
            return;
        }
        QCOMPARE(h->downloadKinds(), (QList<DKind>{DKind::Downloading, DKind::Error}));
        QCOMPARE(h->bloc->state().download.message, message);
        QVERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir()));
    }

    // The /slow/ path lets the test act while the download is still running.
    void resetCancelsARunningDownload()
    {
        reachSuccess(m_updatesBase + QStringLiteral("/slow/app.dmg"));
        // Runs the handler without waiting for it, so the download keeps going while the test
        // sends further events.
        auto running = asTask(h->bloc->on(StartAppUpdateDownload{}));
        QTRY_VERIFY(h->bloc->state().download.received > 0);

        // A second start while downloading is ignored.
        const int before = int(h->states.size());
        h->send(StartAppUpdateDownload{});
        // The ignored second start adds no state of its own; at most one progress state from the
        // running download lands in between.
        QVERIFY(h->states.size() - before <= 1); // at most a progress state came in between
        QCOMPARE(h->bloc->state().download.kind, DKind::Downloading);

        h->send(ResetAppUpdateDownload{});
        QTRY_VERIFY(running.isReady());
        // Cancelled: back to idle, never an error, and nothing left on disk.
        QCOMPARE(h->bloc->state().download.kind, DKind::Idle);
        QVERIFY(!h->downloadKinds().contains(DKind::Error));
        int zeroStarts = 0;
        for (const auto &s : h->states)
            zeroStarts += s.download.kind == DKind::Downloading && s.download.received == 0 ? 1 : 0;
        // One start state with zero received proves the second start did not restart the download.
        QCOMPARE(zeroStarts, 1);
        QVERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir()));
    }

    // Progress events are taken only while the download is Idle or Downloading, and never before
    // the start has succeeded.
    void progressOnlyWhileIdleOrDownloading()
    {
        // Before the start-up: ignored.
        h->makeBloc();
        h->send(AppUpdateDownloadProgress{10, 100});
        QVERIFY(h->states.isEmpty());
        // A fresh harness so the states from the first bloc do not count below.
        h.reset();
        h = std::make_unique<Harness>(*m_app);

        // An empty link: the start succeeds with an update offered, but any download attempt
        // fails.
        reachSuccess(QString());
        // Idle: taken.
        h->send(AppUpdateDownloadProgress{10, 100});
        QCOMPARE(h->bloc->state().download.kind, DKind::Downloading);
        QCOMPARE(h->bloc->state().percent(), 10);
        // 10 of 100 bytes gives 10%, with both sizes under 1 KB shown in bytes.
        QCOMPARE(h->bloc->state().sizeText(), QStringLiteral("10% (10 B ") + QString::fromUtf8("از") + QStringLiteral(" 100 B)"));
        // Error: ignored.
        h->send(ResetAppUpdateDownload{});
        // Reset first, since a start is only taken from Idle; the empty link then gives Error.
        h->send(StartAppUpdateDownload{}); // empty link: error
        QCOMPARE(h->bloc->state().download.kind, DKind::Error);
        const int before = int(h->states.size());
        h->send(AppUpdateDownloadProgress{20, 100});
        // No state is emitted for progress while in Error.
        QCOMPARE(int(h->states.size()), before);
        QCOMPARE(h->bloc->state().download.kind, DKind::Error);
        // Reset: idle again.
        h->send(ResetAppUpdateDownload{});
        QCOMPARE(h->bloc->state().download.kind, DKind::Idle);
    }

    // Each row gives received and total bytes with the expected percent, fraction and size text; a
    // total of zero means unknown.
    void progressFigures_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet") << qint64(0) << qint64(0) << 0 << 0.0 << QStringLiteral("0 B");
        QTest::newRow("unknown total") << qint64(2048) << qint64(0) << 0 << 0.02 << QStringLiteral("2.0 KB");
        // 1 of 1000 is 0% but the fraction shows 0.02, the same as the unknown-total row, so some
        // progress is always visible once bytes have arrived.
        QTest::newRow("tiny share shows") << qint64(1) << qint64(1000) << 0 << 0.02
                                          << QStringLiteral("0% (1 B ") + QString::fromUtf8("از") + QStringLiteral(" 1000 B)");
        QTest::newRow("half") << qint64(512) << qint64(1024) << 50 << 0.5
                              << QStringLiteral("50% (512 B ") + QString::fromUtf8("از") + QStringLiteral(" 1.0 KB)");
        // More bytes than announced caps percent at 100 and the fraction at 1.0; 3000 / 1024 =
        // 2.93 shows as 2.9 KB, while 1000 stays in bytes.
        QTest::newRow("more than announced") << qint64(3000) << qint64(1000) << 100 << 1.0
                                             << QStringLiteral("100% (2.9 KB ") + QString::fromUtf8("از")
                                                    + QStringLiteral(" 1000 B)");
    }

    // Progress is sent directly from the Idle state left by reachSuccess, without a real download.
    void progressFigures()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QFETCH(double, fraction);
        QFETCH(QString, text);
        reachSuccess(QString());
        h->send(AppUpdateDownloadProgress{received, total});
        QCOMPARE(h->bloc->state().percent(), percent);
        QCOMPARE(h->bloc->state().progressFraction(), fraction);
        QCOMPARE(h->bloc->state().sizeText(), text);
    }

    // A missing file makes openInstallerAndExit fail with an UpdateError, while openInstaller
    // reports the same text as a failed effect.
    void missingInstallerIsReported()
    {
        h->makeBloc();
        const QString missing = m_app->home() + QStringLiteral("/nothing.dmg");
        try {
            // waitOrThrow rethrows the UpdateError; reaching QFAIL means no error was raised.
            waitOrThrow(h->bloc->openInstallerAndExit(missing));
            QFAIL("no failure");
        } catch (const UpdateError &e) {
            QCOMPARE(e.message(), QString::fromUtf8("فایل نصب پیدا نشد"));
        }
        // The effect comes asynchronously, so QTRY waits for it.
        h->bloc->openInstaller(missing);
        QTRY_COMPARE(h->effects.size(), 1);
        QVERIFY(h->effects.first().startsWith(QStringLiteral("failed ")));
        QVERIFY(h->effects.first().contains(QString::fromUtf8("فایل نصب پیدا نشد")));
    }

    // The desktop's opener failing in its own words: they go to the log, the user reads that the
    // installer did not open.
    void openerFailureTellsTheGenericText()
    {
        h->makeBloc();
        const QString installer = m_app->home() + QStringLiteral("/installer.dmg");
        QFile file(installer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The opener throws instead of returning false, to show a thrown error is caught and
        // reported too.
        AppUpdateHelper::setOpener([](const QString &) -> bool { throw std::runtime_error("xdg-open: no method available"); });
        // Afterwards nothing is opened for real.
        const auto restore = qScopeGuard([] { AppUpdateHelper::setOpener([](const QString &) { return false; }); });
        // The thrown text is logged as a warning; ignoreMessage also makes the test fail if that
        // warning is missing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("xdg-open: no method available")));
        h->bloc->openInstaller(installer);
        QTRY_COMPARE(h->effects.size(), 1);
        // The user sees a fixed text, not the opener's own words.
        QCOMPARE(h->effects.first(), QStringLiteral("failed ") + QString::fromUtf8("باز کردن فایل نصب ممکن نشد"));
    }

    // Each row gives a stored support link and the address expected to open, or an empty one when
    // nothing may open.
    void supportLinkOpensOnlyHttpAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https, trimmed") << QStringLiteral("  https://t.me/zelmora_support \n")
                                        << QStringLiteral("https://t.me/zelmora_support");
        QTest::newRow("http") << QStringLiteral("http://support.example/chat") << QStringLiteral("http://support.example/chat");
        QTest::newRow("none yet") << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
        // Without a scheme the link is refused rather than taken as a relative address.
        QTest::newRow("no scheme") << QStringLiteral("t.me/zelmora_support") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("other scheme") << QStringLiteral("tg://resolve?domain=zelmora") << QString();
        // A scheme with no host is refused.
        QTest::newRow("no host") << QStringLiteral("https://") << QString();
    }

    // openSupport returns whether a link was opened; the opener only records addresses, so nothing
    // opens for real.
    void supportLinkOpensOnlyHttpAddresses()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QStringList seen;
        // The lambda captures the local list by reference, so it must be cleared before this
        // function returns.
        SplashBloc::setUrlOpener([&seen](const QUrl &url) {
            seen.append(url.toString());
            return true;
        });
        h->makeBloc();
        h->tempDb->supportLink = link;
        QCOMPARE(h->bloc->openSupport(), !opened.isEmpty());
        QCOMPARE(seen, opened.isEmpty() ? QStringList() : QStringList{opened});
        // Cleared here as well as in cleanupTestCase, since the lambda must not outlive seen.
        SplashBloc::setUrlOpener({});
    }
};

QTEST_MAIN(TestSplashBloc)
#include "tst_splash_bloc.moc"
