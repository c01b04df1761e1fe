#pragma once

#include <QString>

// The path of the notifications, named once for every navigation and test.
namespace RoutePath {
inline const QString kNotifications = QStringLiteral("/notifications");
} // namespace RoutePath
