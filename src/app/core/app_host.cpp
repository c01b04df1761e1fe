#include "core/app_host.h"

#include "config/fonts.h"
#include "core/router.h"
#include "core/desktop_window.h"
#include "core/image_cache_factory.h"
#include "utils/ui_probe.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

QPointer<QObject> g_platform;

const QUrl kRootView(QStringLiteral("qrc:/qt/qml/Zelmora/core/AppRoot.qml"));

// Probe line "drawn <what>" once the first frame synchronised after this call is presented (a frame
// already on its way when the scene changed does not count). Runs on the render thread when there is one.
void reportWhenDrawn(QQuickWindow *window, const QString &what)
{
    struct Watch
    {
        std::atomic<bool> synced{false};
        std::atomic<bool> done{false};
        QMetaObject::Connection sync;
        QMetaObject::Connection swap;
    };
    auto watch = std::make_shared<Watch>();
    watch->sync = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                                   [watch] { watch->synced = true; }, Qt::DirectConnection);
    watch->swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [watch, what] {
        if (!watch->synced || watch->done.exchange(true))
            return;
        QObject::disconnect(watch->sync);
        QObject::disconnect(watch->swap);
        UiProbe::report(QStringLiteral("drawn"), what);
    }, Qt::DirectConnection);
    window->update();
}

} // namespace

AppHost::AppHost(QQuickWindow *window, BootstrapSteps steps, QObject *platformServices)
    : QObject(window), m_window(window), m_bootstrap(new Bootstrap(std::move(steps), this)),
      m_platform(platformServices)
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppHost::tearDown);
}

AppHost::~AppHost()
{
    tearDown();
}

QObject *AppHost::platformServices()
{
    return g_platform;
}

void AppHost::bindToolkit()
{
    g_platform = m_platform;
    AppFonts::load();
    QGuiApplication::setFont(QFont(QStringLiteral("dana")));
    // The application's one locale, whatever the system's: numbers and dates format the same everywhere.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Mirrors dialogs and text defaults; Qt Quick layouts are mirrored per page with LayoutMirroring.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    setMainDesktopWindow(m_window);
}

QCoro::Task<void> AppHost::start()
{
    if (!m_window)
        throw std::runtime_error("no main window");
    bindToolkit();
    co_await initDesktopWindow();
    if (!m_window)
        co_return;

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->setNetworkAccessManagerFactory(ImageCacheFactory::instance());
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(m_engine.get(), kRootView);
    QObject *object = component.beginCreate(m_engine->rootContext());
    auto *root = qobject_cast<QQuickItem *>(object);
    if (!root) {
        delete object;
        throw std::runtime_error(component.errorString().toStdString());
    }
    component.setInitialProperties(root, {{QStringLiteral("bootstrap"), QVariant::fromValue(m_bootstrap)}});
    root->setParentItem(m_window->contentItem());
    component.completeCreate();
    m_root = root;
    if (UiProbe::enabled()) {
        // "drawn X": the first frame presented after X was reached.
        connect(&Router::instance(), &Router::locationChanged, this, [this] {
            const QString path = Router::instance().path();
            UiProbe::report(QStringLiteral("route"), path);
            reportWhenDrawn(m_window, path);
        });
        reportWhenDrawn(m_window, QStringLiteral("window"));
    }
    m_bootstrap->startAfterFirstFrame(m_window);
}

void AppHost::tearDown()
{
    // Views go before the engine that runs them.
    delete m_root.data();
    m_engine.reset();
}
