// Entry routine of the application library, run by the host program once it has made the application
// object and the main window and registered the platform services.
#include "config/deployment.h"
#include "core/app_host.h"
#include "data/local/shared_preference_helper.h"
#include "main/start_steps.h"
#include "utils/deep_link_handler.h"
#include "utils/single_instance.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

extern "C" Q_DECL_EXPORT int zelmora_app_main(QQuickWindow *window, QObject *platformServices)
{
    if (!window)
        return 1;
    // One instance per user: a second launch hands its link to the running one and leaves.
    auto *single = new SingleInstance(SingleInstance::defaultServerName(), QCoreApplication::instance());
    if (single->claimOrForward(CommandLineLinkReceiver::linkFromArguments(QCoreApplication::arguments()))) {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return 0;
    }
    if (!Deployment::trustExtraCertificateAuthorities())
        std::fprintf(stderr, "zelmora: ZELMORA_EXTRA_CA_CERTS names no readable certificate\n");
    // The keyring answers while the first frame is drawn; the start sequence takes the key then.
    SharedPreferenceHelper::readAccountAhead();
    auto *host = new AppHost(window, defaultStartSteps(), platformServices);
    // Not awaited: the host's main loop runs it. A window manager that cannot be set up ends the
    // entry routine here and nothing after it runs.
    [[maybe_unused]] auto running = host->start();
    return 0;
}
