#pragma once

#include <QString>

// The path of the subscription page, named once for every navigation and test.
namespace RoutePath {
inline const QString kSubscription = QStringLiteral("/subscription");
} // namespace RoutePath
