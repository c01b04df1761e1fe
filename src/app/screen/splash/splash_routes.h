#pragma once

#include <QString>

// The path of the splash, named once for every navigation and test.
namespace RoutePath {
inline const QString kSplash = QStringLiteral("/splash");
} // namespace RoutePath
