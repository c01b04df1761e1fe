#pragma once

#include <QString>

// The path of the watch list, named once for every navigation and test.
namespace RoutePath {
inline const QString kWatchlist = QStringLiteral("/watchlist");
} // namespace RoutePath
