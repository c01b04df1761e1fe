#pragma once

#include "core/router.h"
#include "core/route_paths.h"

#include <QUrl>

#include <vector>

// The application's route table: 24 paths in matching order. Until a route's screen exists it shows
// RoutePlaceholderPage titled with its path; a missing or wrong argument shows the route's own
// fallback title.
std::vector<RouteDef> appRoutes();

// The start location.
inline const QString kStartLocation = RoutePath::kSplash;

QUrl routePlaceholderPageSource();
QUrl routeErrorPageSource();
