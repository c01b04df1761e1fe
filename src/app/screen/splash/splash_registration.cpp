#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/url_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "screen/splash/splash_routes.h"

namespace screens::splash {

// "/splash", where the program starts: SplashScreen with the locator's SplashBloc, lent (never closed
// by the route). The bloc is one for the run, made with the shared services (it is part of start-up).
ScreenRegistration registration()
{
    ScreenRegistration screen;
    RouteDef splash{RoutePath::kSplash, false, [](const QVariant &) -> std::optional<RouteBuild> {
                        return pageWithSharedBloc<SplashBloc>(QStringLiteral("splash/SplashScreen.qml"), QString());
                    }};
    splash.start = true;
    screen.routes.push_back(std::move(splash));
    // Its creation starts the removal of leftover update files, without waiting.
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerSingleton(std::make_shared<SplashBloc>(l.getShared<AppRepository>(), l.getShared<VideoRepository>(),
                                                         l.getShared<UrlRepository>(), l.getShared<UserRepository>(),
                                                         l.getShared<TempDb>()));
    };
    return screen;
}

} // namespace screens::splash
