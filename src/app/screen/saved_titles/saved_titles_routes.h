#pragma once

#include <QString>

// The path of the saved titles, named once for every navigation and test.
namespace RoutePath {
inline const QString kSavedTitles = QStringLiteral("/saved-titles");
} // namespace RoutePath
