#include "core/screen_registration.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_manager_routes.h"

namespace screens::download_manager {

// "/download-manager": DownloadManagerScreen with the locator's DownloadManagerBloc, lent (never
// closed by the route). The bloc is made with the shared services: downloads run without the page.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kDownloadManager, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithSharedBloc<DownloadManagerBloc>(
                                     QStringLiteral("download_manager/DownloadManagerScreen.qml"),
                                     RoutePath::kDownloadManager);
                             }});
    return screen;
}

} // namespace screens::download_manager
