#pragma once

#include <QString>

// The path of the watch-status shelves, named once for every navigation and test.
namespace RoutePath {
inline const QString kWatchStatusPosts = QStringLiteral("/watch-status-posts");
} // namespace RoutePath
