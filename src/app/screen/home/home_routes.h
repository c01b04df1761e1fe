#pragma once

#include <QString>

// The path of the home page, named once for every navigation and test.
namespace RoutePath {
inline const QString kMain = QStringLiteral("/main");
} // namespace RoutePath
