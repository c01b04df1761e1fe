#pragma once

#include <QString>

// The paths of the two rankings, named once for every navigation and test.
namespace RoutePath {
inline const QString kTop250Movies = QStringLiteral("/top-250/movies");
inline const QString kTop250Series = QStringLiteral("/top-250/series");
} // namespace RoutePath
