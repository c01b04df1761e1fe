#include "core/screen_registration.h"
#include "repository/download/download_completion_notifier.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_manager_routes.h"

namespace screens::download_manager {

// "/download-manager": DownloadManagerScreen with the locator's DownloadManagerBloc, lent (never
// closed by the route). The bloc is one for the run, made with the shared services: downloads run
// without the page.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kDownloadManager, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithSharedBloc<DownloadManagerBloc>(
                                     QStringLiteral("download_manager/DownloadManagerScreen.qml"),
                                     RoutePath::kDownloadManager);
                             }});
    // It starts following the engine at once, without waiting.
    screen.addBlocs = [](ServiceLocator &l) {
        auto downloads = std::make_shared<DownloadManagerBloc>(&l.get<DownloadRepository>(),
                                                               &l.get<DownloadCompletionNotifier>());
        downloads->add(DownloadManagerStarted{});
        l.registerSingleton(downloads);
    };
    return screen;
}

} // namespace screens::download_manager
