#pragma once

#include "core/router.h"

#include <vector>

// The application's route table: the routes every screen folder registers (core/screen_registration.h).
// A route given a missing or wrong argument shows RoutePlaceholderPage with the route's own fallback
// title. The router (core) is handed this table when the library loads.
std::vector<RouteDef> appRoutes();
