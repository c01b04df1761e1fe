/*
 * Builds the application's object graph against a fake service for tests and takes it down in
 * reverse order. The constructor stops early, leaving ready() false, when the service does not run
 * or the locator set-up throws. Otherwise it resets the per-test state and opens the window if a
 * route is given. The destructor closes the window before emptying the locator, then drops the
 * service and resets the URL helper and the offline override, which are static.
 */
#include "support/test_app.h"

#include "core/router.h"
#include "main/setup_locator.h"
#include "data/local/preferences_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "support/account.h"
#include "support/wait.h"
#include "utils/connection_checker.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

TestApp::TestApp() : TestApp(Options{}) {}

TestApp::TestApp(Options options)
{
    // Without a running service nothing else is wired, and ready() stays false.
    m_service = std::make_unique<FakeService>(options.serviceArguments);
    if (!m_service->isRunning())
        return;
    // The home is filled before the locator set-up, so its files are already in place when the
    // program's objects start.
    if (options.prepareHome)
        options.prepareHome(m_home.path());
    LocatorOptions wiring;
    wiring.siteUrl = m_service->baseUrl();
    wiring.certificatePin = m_service->pin();
    wiring.secureStore = m_secure;
    wiring.dbusConnectionName = QStringLiteral("none");
    wiring.downloadNotifier = &m_notifier;
    try {
        // A set-up failure is logged instead of thrown and leaves m_filled false.
        waitOrThrow(setupLocator(wiring));
        m_filled = true;
    } catch (const std::exception &error) {
        qWarning("the locator set-up failed: %s", error.what());
        return;
    }
    beforeEach();
    if (!options.route.isEmpty())
        openWindow(options.route);
}

TestApp::~TestApp()
{
    closeWindow();
    locator().reset();
    m_service.reset();
    UrlHelper::reset();
    ConnectionChecker::setOfflineOverride(std::nullopt);
}

bool TestApp::ready() const
{
    // Without a window, the service and the locator alone decide.
    return m_service->isRunning() && m_filled && (!m_window || m_window->ready());
}

void TestApp::beforeEach()
{
    m_service->reset();
    m_service->useAsApi();
    ConnectionChecker::setOfflineOverride(false);
    get<TempDb>()->apiKey = QStringLiteral("test-token");
    // A message left queued by the test before would stand in front of this one's for seconds.
    if (m_window) {
        if (QQuickItem *host = m_window->find(QStringLiteral("messengerHost"))) {
            if (auto *messenger = host->property("messenger").value<QObject *>()) {
                // Hides snack bars one after another while one is showing; the loop stops when
                // none shows or the call cannot be made.
                while (messenger->property("showing").toBool()
                       && QMetaObject::invokeMethod(messenger, "hideCurrentSnackBar")) {
                }
            }
        }
    }
}

void TestApp::signOut()
{
    waitOrThrow(get<SharedPreferenceHelper>()->clearAuthData());
    // The stored auth data is cleared and awaited before the in-memory account is signed out.
    signOutLocally(*get<TempDb>());
}

void TestApp::forgetLocalData()
{
    // Through a connection of its own, as another process would; the counters of the keys go too, so
    // new rows are numbered from 1 again.
    const QString connection = QStringLiteral("test-app-forget");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            for (const char *table : {"WatchData", "WatchedEpisode", "WatchedMovie", "WatchingEpisode", "sqlite_sequence"}) {
                if (!query.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)))
                    qWarning("cannot empty %s", table);
            }
        } else {
            qWarning("cannot open the database to empty it");
        }
    }
    // The database handle has to go out of scope before removeDatabase, which is why it lives in
    // the block above.
    QSqlDatabase::removeDatabase(connection);

    PreferencesStore &store = locator().get<PreferencesStore>();
    QFile file(store.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Only keys found in the store's file are removed, and an unreadable file leaves the
    // preferences as they are.
    const QStringList keys = QJsonDocument::fromJson(file.readAll()).object().keys();
    for (const QString &key : keys)
        store.remove(key);
}

QString TestApp::databasePath() const
{
    return waitOrThrow(zelmoraDbPath());
}

bool TestApp::openWindow(const QString &route)
{
    return openWindow(route, QVariant());
}

bool TestApp::openWindow(const QString &route, const QVariant &extra)
{
    // Closing first also resets the router, so the route given here becomes the only page.
    closeWindow();
    // A page already on the stack keeps the application from starting at "/splash".
    Router::instance().go(route, extra);
    m_window = std::make_unique<AppWindow>();
    // Waits up to 20 s for the window to report ready.
    return QTest::qWaitFor([this] { return m_window->ready(); }, 20000);
}

void TestApp::closeWindow()
{
    if (!m_window)
        return;
    // The router's pages are dropped before the window that shows them.
    Router::instance().reset();
    m_window.reset();
}
