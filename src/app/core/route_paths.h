#pragma once

#include <QString>

// Each screen folder names its own paths (screen/<folder>/<folder>_routes.h: RoutePath::k… in C++).
// QML reads the route table's paths on the singleton RoutePaths of Zelmora.core by their names in
// camel case: RoutePaths.main, RoutePaths.downloadManager, RoutePaths.top250Movies.

// The QML name of a path: its words, split at "/" and "-", in camel case ("/watch-status-posts" is
// watchStatusPosts).
QString routePathName(const QString &path);

// Registers RoutePaths for QML, filled from the application's route table when an engine first asks.
void registerRoutePathsForQml();
