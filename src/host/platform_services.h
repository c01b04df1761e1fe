#pragma once

// The platform services the host registers for the application, in order. On macOS each is a plug-in
// registrar of the UI engine; here each is a step that prepares the process for the Qt facility the
// application library uses, and records the service as available. Header-only, so tests can run it.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <array>

namespace host {

struct HostContext
{
    QGuiApplication *app;
    QQuickWindow *window;
    QStringList arguments;
    QString version;     // the version name people see
    QString buildNumber; // the whole number updates are decided by
};

struct PlatformService
{
    const char *name;
    // Null for a service whose registrar is requested but that registers nothing.
    void (*registerWith)(HostContext &);
};

inline void noSetUp(HostContext &) {}

// Links of the custom scheme the desktop started us with ("zelmora %u" in the desktop entry); the
// deep-link handler reads them as the initial link.
inline void registerDeepLinks(HostContext &context)
{
    QStringList links;
    for (const QString &argument : context.arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String("zelmora"), Qt::CaseInsensitive) == 0)
            links << argument;
    }
    context.app->setProperty("zelmoraLaunchLinks", links);
}

// Notification servers find the application's name and icon through its desktop entry.
inline void registerNotifications(HostContext &)
{
    QGuiApplication::setDesktopFileName(QStringLiteral("zelmora"));
}

inline void registerPackageInfo(HostContext &context)
{
    QCoreApplication::setApplicationName(QStringLiteral("zelmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zelmora"));
    QCoreApplication::setApplicationVersion(context.version);
    context.app->setProperty("zelmoraBuildNumber", context.buildNumber);
}

// The window stays hidden until the application shows it; the host never shows it itself.
inline void registerWindowManager(HostContext &context)
{
    context.window->setProperty("zelmoraConfigured", true);
}

inline const std::array<PlatformService, 17> &platformServices()
{
    static const std::array<PlatformService, 17> services = {{
        {"deep_links", registerDeepLinks},           // 1. custom URL scheme reception
        {"network_reachability", noSetUp},           // 2. QNetworkInformation, loaded by the application
        {"device_info", noSetUp},                    // 3.
        {"file_picker", noSetUp},                    // 4. QtQuick.Dialogs
        {"file_panels", noSetUp},                    // 5. open and save panels, QtQuick.Dialogs
        {"secure_storage", noSetUp},                 // 6. Secret Service through qtkeychain
        {"google_sign_in", noSetUp},                 // 7. QtNetworkAuth with a loopback listener
        {"notifications", registerNotifications},    // 8. org.freedesktop.Notifications
        {"media_libraries", nullptr},                // 9. carrier of libmpv's libraries: registers nothing
        {"video_output", noSetUp},                   // 10. OpenGL chosen before the application object
        {"package_info", registerPackageInfo},       // 11.
        {"screen_metrics", noSetUp},                 // 12. QScreen
        {"preferences", noSetUp},                    // 13.
        {"sqlite", noSetUp},                         // 14.
        {"url_launcher", noSetUp},                   // 15. QDesktopServices
        {"display_sleep_inhibitor", noSetUp},        // 16. org.freedesktop.ScreenSaver
        {"window_manager", registerWindowManager},   // 17.
    }};
    return services;
}

// Requests every registrar in order; returns the names of the services that registered. The names of
// all requested registrars and of the registered services are kept on the application object.
inline QStringList registerPlatformServices(HostContext &context)
{
    QStringList requested;
    QStringList registered;
    for (const PlatformService &service : platformServices()) {
        const QString name = QString::fromLatin1(service.name);
        requested << name;
        if (!service.registerWith)
            continue;
        service.registerWith(context);
        registered << name;
    }
    context.app->setProperty("zelmoraRequestedPlatformServices", requested);
    context.app->setProperty("zelmoraPlatformServices", registered);
    return registered;
}

// The main window: dark, on the background colour, hidden until the application shows it. Closing it
// quits the application (the default of QGuiApplication).
inline QQuickWindow *createMainWindow()
{
    auto *window = new QQuickWindow;
    window->setColor(QColor::fromRgba(0xFF121216));
    window->setTitle(QStringLiteral("Zelmora"));
    window->resize(1280, 720);
    return window;
}

} // namespace host
