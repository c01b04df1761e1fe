#include "core/app_host.h"

#include "config/fonts.h"
#include "core/router.h"
#include "core/desktop_window.h"
#include "core/frame_pacer.h"
#include "core/image_cache_factory.h"
#include "core/toolkit_language.h"
#include "core/ui_probe.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QPointer<QObject> g_platform;

// How long after a page left the memory it held is handed back.
constexpr int kReleaseDelayMs = 500;

// A page's items and state are deleted once it leaves, but script values that still point at its
// records live until the script heap is next collected, which a few pages never trigger; and the heap
// they freed stays with the process. Both are let go a while after a left page was destroyed
// (counted from its destruction: a busy machine can delay that well past the departure); pages that
// leave while one release waits join it rather than putting it off, so quick trips still release.
class LeftPagesRelease : public QObject
{
    Q_OBJECT
public:
    explicit LeftPagesRelease(AppHost *host) : QObject(host)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kReleaseDelayMs);
        connect(&m_timer, &QTimer::timeout, this, [host] {
            if (!host->engine())
                return;
            host->engine()->collectGarbage();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        });
    }

public Q_SLOTS:
    void pageGone()
    {
        if (!m_timer.isActive())
            m_timer.start();
    }

private:
    QTimer m_timer;
};

void releaseLeftPages(AppHost *host, QObject *root)
{
    QObject::connect(root, SIGNAL(pageGone()), new LeftPagesRelease(host), SLOT(pageGone()));
}

const QUrl kRootView(QStringLiteral("qrc:/qt/qml/Zelmora/core/AppRoot.qml"));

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
    // The font files are read meanwhile and taken in after the first frame (see start()): the start
    // page has no text.
    AppFonts::startLoading();
    QGuiApplication::setFont(QFont(QStringLiteral("dana")));
    // The application's one locale, whatever the system's: Persian, so that the toolkit's own dialogs
    // (file sizes, dates) read like the rest of the program. The program's own texts format numbers
    // themselves and do not depend on it.
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    ToolkitLanguage::install(QCoreApplication::instance());
    // Mirrors dialogs and text defaults; Qt Quick layouts are mirrored per page with LayoutMirroring.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    setMainDesktopWindow(m_window);
    paceFramesToScreen(m_window);
    ToolkitLanguage::mirrorToolkitDialogs(m_window);
}

QCoro::Task<void> AppHost::start()
{
    if (!m_window)
        throw std::runtime_error("no main window");
    bindToolkit();
    UiProbe::report(QStringLiteral("launch"), QStringLiteral("toolkit bound"));
    co_await initDesktopWindow();
    if (!m_window)
        co_return;

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->setNetworkAccessManagerFactory(ImageCacheFactory::instance());
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    UiProbe::report(QStringLiteral("launch"), QStringLiteral("qml engine"));
    QQmlComponent component(m_engine.get(), kRootView);
    UiProbe::report(QStringLiteral("launch"), QStringLiteral("root component loaded"));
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
    UiProbe::report(QStringLiteral("launch"), QStringLiteral("root view made"));
    releaseLeftPages(this, root);
    if (UiProbe::enabled()) {
        // "drawn X": the first frame presented after X was reached.
        connect(&Router::instance(), &Router::locationChanged, this, [this] {
            const QString path = Router::instance().path();
            UiProbe::report(QStringLiteral("route"), path);
            UiProbe::reportWhenDrawn(m_window, path);
        });
        UiProbe::reportWhenDrawn(m_window, QStringLiteral("window"));
    }
    // Before the start sequence, which runs after the same frame: everything it shows has text.
    afterNextFrame(m_window, this, [view = QPointer<QQuickItem>(root)] {
        if (view)
            QMetaObject::invokeMethod(view, "preloadViews");
        AppFonts::load();
        UiProbe::report(QStringLiteral("launch"), QStringLiteral("fonts loaded"));
    });
    m_bootstrap->startAfterFirstFrame(m_window);
}

void AppHost::tearDown()
{
    // Views go before the engine that runs them.
    delete m_root.data();
    m_engine.reset();
    AppFonts::waitForLoading();
}

#include "app_host.moc"
