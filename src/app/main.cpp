// Entry routine of the application library, run by the host program once it has made the application
// object and the main window and registered the platform services.
#include "core/app_host.h"

#include <QQuickWindow>

extern "C" Q_DECL_EXPORT int zelmora_app_main(QQuickWindow *window, QObject *platformServices)
{
    if (!window)
        return 1;
    auto *host = new AppHost(window, BootstrapSteps::defaults(), platformServices);
    // Not awaited: the host's main loop runs it. A window manager that cannot be set up ends the
    // entry routine here and nothing after it runs.
    [[maybe_unused]] auto running = host->start();
    return 0;
}
