#include "core/screen_registration.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "screen/splash/splash_routes.h"

namespace screens::splash {

// "/splash", where the program starts: SplashScreen with the locator's SplashBloc, lent (never closed
// by the route). The bloc itself is made with the shared services (it is part of start-up).
ScreenRegistration registration()
{
    ScreenRegistration screen;
    RouteDef splash{RoutePath::kSplash, false, [](const QVariant &) -> std::optional<RouteBuild> {
                        return pageWithSharedBloc<SplashBloc>(QStringLiteral("splash/SplashScreen.qml"), QString());
                    }};
    splash.start = true;
    screen.routes.push_back(std::move(splash));
    return screen;
}

} // namespace screens::splash
