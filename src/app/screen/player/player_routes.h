#pragma once

#include <QString>

// The path of the player, named once for every navigation and test.
namespace RoutePath {
inline const QString kPlayer = QStringLiteral("/player");
} // namespace RoutePath
