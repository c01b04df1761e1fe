#pragma once

#include <QList>
#include <QString>

#include <optional>

// The four title kinds of the archive screens. Each carries the archive word the service expects
// (path segment after "/archive/" and the "type" query value) and its Persian label.
enum class PostType { movie, series, animation, anime };

namespace PostTypes {

QList<PostType> all();
QString archiveType(PostType type);
QString label(PostType type);
std::optional<PostType> fromArchiveType(const QString &word);

} // namespace PostTypes
