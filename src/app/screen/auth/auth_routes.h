#pragma once

#include <QString>

// The path of the sign-in window, named once for every navigation and test.
namespace RoutePath {
inline const QString kAuth = QStringLiteral("/auth");
} // namespace RoutePath
