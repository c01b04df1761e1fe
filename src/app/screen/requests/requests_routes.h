#pragma once

#include <QString>

// The path of the requests page, named once for every navigation and test.
namespace RoutePath {
inline const QString kRequests = QStringLiteral("/requests");
} // namespace RoutePath
