/*
 * Builds the search screen's registration. It has one route for the search path, whose builder
 * keeps the extra only when it is a SearchLaunchArgs. It also has a locator factory that makes a
 * SearchBloc over the shared VideoRepository.
 */
#include "core/route_extras.h"
#include "core/screen_registration.h"
#include "repository/video_repository.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/search/search_routes.h"

namespace screens::search {

// "/search": SearchScreen with a SearchLaunchArgs or none (anything else counts as none), a new
// SearchBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kSearch, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                                 QVariant launch;
                                 // The type is compared exactly, so a null or differently typed
                                 // extra leaves launch invalid, and the controller's start() then
                                 // resets the bloc instead of searching a preset.
                                 if (extra.metaType() == QMetaType::fromType<RouteExtras::SearchLaunchArgs>())
                                     launch = extra;
                                 return RouteBuild{screenPage(QStringLiteral("search/SearchScreen.qml")), QString(), launch,
                                                   []() -> std::unique_ptr<BlocBase> {
                                                       return locator().create<SearchBloc>();
                                                   },
                                                   {}};
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<SearchBloc>(
            []() { return std::make_unique<SearchBloc>(locator().getShared<VideoRepository>()); });
    };
    return screen;
}

} // namespace screens::search
