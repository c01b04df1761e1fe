#pragma once

#include <QString>

// The paths of the user's lists, named once for every navigation and test.
namespace RoutePath {
inline const QString kUserLists = QStringLiteral("/user-lists");
inline const QString kUserListItems = QStringLiteral("/user-list-items");
inline const QString kUserListPosts = QStringLiteral("/user-list-posts");
} // namespace RoutePath
