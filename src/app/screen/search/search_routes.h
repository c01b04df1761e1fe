#pragma once

#include <QString>

// The path of the search, named once for every navigation and test.
namespace RoutePath {
inline const QString kSearch = QStringLiteral("/search");
} // namespace RoutePath
