#pragma once

#include "core/router.h"
#include "core/route_paths.h"

#include <vector>

// The application's route table: 24 paths in matching order. A route given a missing or wrong
// argument shows RoutePlaceholderPage with the route's own fallback title. The router (core) is
// handed this table when the library loads.
std::vector<RouteDef> appRoutes();
