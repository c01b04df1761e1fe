#include "core/screen_registration.h"
#include "repository/user_repository.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watch_status/watch_status_routes.h"

namespace screens::watch_status {

// "/watch-status-posts": WatchStatusScreen with a WatchStatusFilter (handed on as its index) or none,
// a new WatchStatusBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kWatchStatusPosts, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                                 QVariant shelf;
                                 if (extra.metaType() == QMetaType::fromType<WatchStatusFilter>())
                                     shelf = int(extra.value<WatchStatusFilter>());
                                 return pageWithNewBloc<WatchStatusBloc>(QStringLiteral("watch_status/WatchStatusScreen.qml"),
                                                                         RoutePath::kWatchStatusPosts, shelf);
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<WatchStatusBloc>(
            []() { return std::make_unique<WatchStatusBloc>(locator().getShared<UserRepository>()); });
    };
    return screen;
}

} // namespace screens::watch_status
