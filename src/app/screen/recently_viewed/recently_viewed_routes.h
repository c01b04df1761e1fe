#pragma once

#include <QString>

// The path of the recently viewed titles, named once for every navigation and test.
namespace RoutePath {
inline const QString kRecentlyViewed = QStringLiteral("/recently-viewed");
} // namespace RoutePath
