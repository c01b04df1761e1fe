#pragma once

#include <QString>

// The path of the account page, named once for every navigation and test.
namespace RoutePath {
inline const QString kProfile = QStringLiteral("/profile");
} // namespace RoutePath
