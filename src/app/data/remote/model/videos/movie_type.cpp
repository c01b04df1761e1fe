/*
 * Maps MovieType to and from its stored name and its chooser index, falling back to subtitle for
 * anything unrecognised.
 */
#include "data/remote/model/videos/movie_type.h"

QString movieTypeName(MovieType type)
{
    switch (type) {
    case MovieType::dubbed: return QStringLiteral("dubbed");
    case MovieType::subtitle: return QStringLiteral("subtitle");
    case MovieType::native_: return QStringLiteral("native_");
    case MovieType::screen: return QStringLiteral("screen");
    }
    // Reached only for a value outside the four enumerators.
    return QStringLiteral("subtitle");
}

MovieType movieTypeFromName(const QString &name)
{
    for (MovieType t : {MovieType::dubbed, MovieType::subtitle, MovieType::native_, MovieType::screen}) {
        if (movieTypeName(t) == name)
            return t;
    }
    return MovieType::subtitle;
}

MovieType movieTypeFromIndex(int index)
{
    if (index < 0 || index > 3)
        return MovieType::subtitle;
    // Each enumerator's value equals its index, so 2 maps to native_.
    return static_cast<MovieType>(index);
}
