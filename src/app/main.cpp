// Entry routine of the application library, run by the host program.
#include "config/network_helper.h"
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/api_service/url_api_service.h"
#include "repository/url_repository.h"
#include "utils/app_paths.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <clocale>

namespace {

// Until the splash lands: fetch the remote configuration and make the start-up call.
QCoro::Task<void> startServices(std::shared_ptr<SharedPreferenceHelper> prefs)
{
    co_await prefs->init();
    auto network = std::make_shared<NetworkHelper>();
    UrlRepository urls(std::make_shared<UrlApiService>(network), prefs);
    co_await downloadConfigurationAndStart(urls, BaseApiService(network));
}

} // namespace

extern "C" Q_DECL_EXPORT int zelmora_app_main(int argc, char **argv)
{
    // The video item renders through OpenGL; this must be chosen before the application object exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zelmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zelmora"));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // libmpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/AppWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        window->show();
        window->requestActivate();
    }
    auto store = std::make_shared<PreferencesStore>(AppPaths::supportDir() + QStringLiteral("/preferences.json"));
    store->load();
    auto prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<KeychainSecureStore>());
    auto start = startServices(prefs);
    return app.exec();
}
