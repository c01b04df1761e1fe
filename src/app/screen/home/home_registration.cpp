#include "core/screen_registration.h"
#include "screen/home/home_routes.h"

namespace screens::home {

// "/main": HomeScreen in the main layout, no bloc of its route.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kMain, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return RouteBuild{screenPage(QStringLiteral("home/HomeScreen.qml")), QString(), {}, {}, {}};
                             }});
    return screen;
}

} // namespace screens::home
