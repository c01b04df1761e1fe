/*
 * Registers the account page. Its route opens ProfileScreen with a newly made ProfileBloc. The
 * factory wires each bloc to the shared user, app, download and temp-db services taken from the
 * service locator.
 */
#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/download_repository.h"
#include "repository/user_repository.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "screen/profile/profile_routes.h"

namespace screens::profile {

// "/profile": ProfileScreen with a new ProfileBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    // The route's QVariant argument is ignored, and the lambda always returns a build, never
    // nullopt.
    screen.routes.push_back({RoutePath::kProfile, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithNewBloc<ProfileBloc>(QStringLiteral("profile/ProfileScreen.qml"), QString());
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<ProfileBloc>([]() {
            // The services are looked up when the factory runs, not when it is registered, so
            // every bloc gets whatever instances the locator holds at that moment.
            const ServiceLocator &services = locator();
            return std::make_unique<ProfileBloc>(services.getShared<UserRepository>(), services.getShared<AppRepository>(),
                                                 services.getShared<DownloadRepository>(), services.getShared<TempDb>());
        });
    };
    return screen;
}

} // namespace screens::profile
