#pragma once

#include <QString>

// The path of the title page, named once for every navigation and test.
namespace RoutePath {
inline const QString kPostDetails = QStringLiteral("/post-details");
} // namespace RoutePath
