/*
 * Registers the recently viewed screen: a route to its QML page that builds a new bloc on each
 * visit, and a locator factory that makes that bloc with the shared video repository. The route's
 * builder ignores its argument.
 */
#include "core/screen_registration.h"
#include "repository/video_repository.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/recently_viewed/recently_viewed_routes.h"

namespace screens::recently_viewed {

// "/recently-viewed": RecentlyViewedScreen with a new RecentlyViewedBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kRecentlyViewed, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithNewBloc<RecentlyViewedBloc>(
                                     QStringLiteral("recently_viewed/RecentlyViewedScreen.qml"), RoutePath::kRecentlyViewed);
                             }});
    // The factory fetches the repository from the locator each time it runs, not when the
    // registration is built.
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<RecentlyViewedBloc>(
            []() { return std::make_unique<RecentlyViewedBloc>(locator().getShared<VideoRepository>()); });
    };
    return screen;
}

} // namespace screens::recently_viewed
