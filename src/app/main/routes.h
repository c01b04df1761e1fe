#pragma once

#include "core/router.h"
#include "core/route_paths.h"

#include <vector>

// The application's route table: 24 paths in matching order. Until a route's screen exists it shows
// RoutePlaceholderPage titled with its path; a missing or wrong argument shows the route's own
// fallback title.
// The router (core) is handed this table when the library loads.
std::vector<RouteDef> appRoutes();
