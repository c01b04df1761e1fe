/*
 * Builds the watch list's screen registration. One route opens the screen with a fresh
 * WatchlistBloc of its own, and a factory makes that bloc from the VideoRepository shared through
 * the service locator.
 */
#include "core/screen_registration.h"
#include "repository/video_repository.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "screen/watchlist/watchlist_routes.h"

namespace screens::watchlist {

// "/watchlist": WatchlistScreen with a new WatchlistBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kWatchlist, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithNewBloc<WatchlistBloc>(QStringLiteral("watchlist/WatchlistScreen.qml"),
                                                                       RoutePath::kWatchlist);
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<WatchlistBloc>(
            []() { return std::make_unique<WatchlistBloc>(locator().getShared<VideoRepository>()); });
    };
    return screen;
}

} // namespace screens::watchlist
