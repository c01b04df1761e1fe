#pragma once

#include "core/router.h"
#include "main/routes.h"
#include "screen/player/player_routes.h"

#include <QString>
#include <QVariant>

#include <vector>

// The program's route table with the player's page an empty placeholder that keeps the argument it
// was opened with: for tests of the pages that open the player, not of the player.
inline void routePlayerToPlaceholder()
{
    std::vector<RouteDef> routes = appRoutes();
    for (RouteDef &route : routes) {
        if (route.path == RoutePath::kPlayer)
            route.build = [](const QVariant &extra) -> std::optional<RouteBuild> {
                return RouteBuild{routePlaceholderPageSource(), QStringLiteral("player"), extra, {}, {}};
            };
    }
    Router::instance().setRoutes(routes);
}
