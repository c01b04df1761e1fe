/*
 * Registers the two ranking routes and the parameterized factory for Top250Bloc. Both routes build
 * the same page through ranking(), and they differ only in the Top250Type. That type is passed to
 * the page as its extra and to the factory as its parameter. The locator is asked for the bloc
 * with the same pair of types, Top250Bloc and Top250Type, that the factory is registered under.
 */
#include "core/route_extras.h"
#include "core/screen_registration.h"
#include "repository/video_repository.h"
#include "screen/top250/bloc/top250_bloc.h"
#include "screen/top250/top250_routes.h"

namespace screens::top250 {

namespace {

// Top250Screen with a new Top250Bloc(type).
std::optional<RouteBuild> ranking(RouteExtras::Top250Type type)
{
    return RouteBuild{screenPage(QStringLiteral("top250/Top250Screen.qml")), QString(), QVariant::fromValue(type),
                      [type]() -> std::unique_ptr<BlocBase> {
                          // The type is captured by value, so the bloc made later gets the type of
                          // the route that was built.
                          return locator().create<Top250Bloc, RouteExtras::Top250Type>(type);
                      },
                      {}};
}

} // namespace

// "/top-250/movies" and "/top-250/series".
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kTop250Movies, true,
                             [](const QVariant &) { return ranking(RouteExtras::Top250Type::movies); }});
    screen.routes.push_back({RoutePath::kTop250Series, true,
                             [](const QVariant &) { return ranking(RouteExtras::Top250Type::series); }});
    screen.addBlocs = [](ServiceLocator &l) {
        // Every call makes a new bloc over the locator's shared VideoRepository, with the type
        // passed in by ranking().
        l.registerFactoryParam<Top250Bloc, RouteExtras::Top250Type>([](RouteExtras::Top250Type type) {
            return std::make_unique<Top250Bloc>(locator().getShared<VideoRepository>(), type);
        });
    };
    return screen;
}

} // namespace screens::top250
