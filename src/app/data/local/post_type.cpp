/*
 * Maps the four title kinds to the archive words the service expects and to their Persian labels,
 * and maps a word back to its kind. A new kind needs a case in each switch and an entry in all().
 */
#include "data/local/post_type.h"

namespace PostTypes {

QList<PostType> all() { return {PostType::movie, PostType::series, PostType::animation, PostType::anime}; }

QString archiveType(PostType type)
{
    switch (type) {
    case PostType::movie: return QStringLiteral("movies");
    case PostType::series: return QStringLiteral("series");
    case PostType::animation: return QStringLiteral("animations");
    case PostType::anime: return QStringLiteral("anime");
    }
    return {};
}

QString label(PostType type)
{
    switch (type) {
    case PostType::movie: return QStringLiteral("فیلم");
    case PostType::series: return QStringLiteral("سریال");
    case PostType::animation: return QStringLiteral("انیمیشن");
    case PostType::anime: return QStringLiteral("انیمه");
    }
    return {};
}

std::optional<PostType> fromArchiveType(const QString &word)
{
    // Walks all() and compares exactly, including case, so an unknown word gives nullopt.
    for (PostType type : all()) {
        if (archiveType(type) == word)
            return type;
    }
    return std::nullopt;
}

} // namespace PostTypes
