/*
 * Registers the sign-in screen with the screen registry: one route that builds the page, and a
 * factory that supplies the page's bloc.
 */
#include "core/screen_registration.h"
#include "repository/user_repository.h"
#include "screen/auth/auth_routes.h"
#include "screen/auth/bloc/auth_bloc.h"

namespace screens::auth {

// "/auth": AuthScreen with a new AuthBloc, outside the main layout.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kAuth, false, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithNewBloc<AuthBloc>(QStringLiteral("auth/AuthScreen.qml"), QString());
                             }});
    // The factory runs on each request, so every page gets its own AuthBloc; the shared
    // UserRepository is looked up when a bloc is built, not when the screen is registered.
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<AuthBloc>([]() { return std::make_unique<AuthBloc>(locator().getShared<UserRepository>()); });
    };
    return screen;
}

} // namespace screens::auth
