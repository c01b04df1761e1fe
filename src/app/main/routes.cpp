#include "main/routes.h"

#include "main/screen_list.h"

// The router takes its table from here as soon as the library is loaded, before anything asks for it.
[[maybe_unused]] const bool kRouteTableHandedDown = (Router::useRouteTable(&appRoutes), true);

std::vector<RouteDef> appRoutes()
{
    std::vector<RouteDef> routes;
    for (ScreenRegistration &screen : screenRegistrations()) {
        for (RouteDef &route : screen.routes)
            routes.push_back(std::move(route));
    }
    return routes;
}
