#include "core/screen_registration.h"
#include "repository/user_repository.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watch_status/watch_status_routes.h"

namespace screens::watch_status {

// "/watch-status-posts": WatchStatusScreen with a shelf or none, a new WatchStatusBloc. The shelf comes
// as a WatchStatusFilter from C++, as its number from QML (an enum value crossing the script engine
// arrives as a plain number); either way it is handed on as its index.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kWatchStatusPosts, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                                 QVariant shelf;
                                 if (extra.metaType() == QMetaType::fromType<WatchStatusFilter>()) {
                                     shelf = int(extra.value<WatchStatusFilter>());
                                 } else if (extra.typeId() == QMetaType::Int || extra.typeId() == QMetaType::Double) {
                                     const double number = extra.toDouble();
                                     if (number == int(number) && number >= int(WatchStatusFilter::notWatched)
                                         && number <= int(WatchStatusFilter::watched))
                                         shelf = int(number);
                                 }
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
