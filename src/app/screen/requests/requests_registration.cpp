/*
 * Registers the requests screen. Its route fills a RouteBuild by hand with the QML page and a bloc
 * maker that asks the locator for a RequestsBloc. The locator's factory builds that bloc with the
 * shared user repository, fetched each time the factory runs.
 */
#include "core/screen_registration.h"
#include "repository/user_repository.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "screen/requests/requests_routes.h"

namespace screens::requests {

// "/requests": RequestsScreen with a new RequestsBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kRequests, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return RouteBuild{screenPage(QStringLiteral("requests/RequestsScreen.qml")),
                                                   RoutePath::kRequests, {},
                                                   []() -> std::unique_ptr<BlocBase> {
                                                       // Creates the bloc through the locator rather than
                                                       // directly, so the factory registered in addBlocs
                                                       // decides how it is built.
                                                       return locator().create<RequestsBloc>();
                                                   },
                                                   {}};
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<RequestsBloc>(
            []() { return std::make_unique<RequestsBloc>(locator().getShared<UserRepository>()); });
    };
    return screen;
}

} // namespace screens::requests
