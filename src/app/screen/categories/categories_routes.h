#pragma once

#include <QString>

// The paths of the genres and the archives, named once for every navigation and test.
namespace RoutePath {
inline const QString kGenresList = QStringLiteral("/genres-list");
inline const QString kTaxonomyPosts = QStringLiteral("/taxonomy-posts");
inline const QString kPostTypeArchive = QStringLiteral("/post-type-archive");
} // namespace RoutePath
