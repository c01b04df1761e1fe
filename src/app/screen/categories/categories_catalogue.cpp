/*
 * Serves the categories screen from QML as a singleton. It reads genre lists from the shared
 * TempDb each time they are asked for, picks tile colours by position from a fixed palette, and
 * builds the route argument that opens a genre's archive.
 */
#include "screen/categories/categories_catalogue.h"

#include "core/route_extras.h"
#include "data/local/temp_db.h"
#include "utils/locator.h"

#include <QColor>
#include <QQmlEngine>

Categories::Categories(std::shared_ptr<const TempDb> tempDb, QObject *parent)
    : QObject(parent), m_tempDb(std::move(tempDb))
{
}

Categories *Categories::create(QQmlEngine *engine, QJSEngine *)
{
    // Parented to the engine, so it is deleted along with the engine.
    return new Categories(locator().getShared<TempDb>(), engine);
}

QList<Genre> Categories::genres() const
{
    return m_tempDb->genres;
}

TileColours Categories::tileColours(int index) const
{
    struct Tile
    {
        const char *start;
        const char *end;
        const char *glow;
    };
    // Dark tints with bright glows: orange, sky blue, violet, green, yellow, blue, turquoise, pink.
    static constexpr Tile kPalette[8] = {
        {"#3A2414", "#1C120B", "#FF8A3D"}, {"#13303D", "#0B181F", "#4FC3F7"}, {"#2A1A40", "#150D21", "#A46BFF"},
        {"#16331F", "#0B1A10", "#4CD964"}, {"#3A3312", "#1D190A", "#FFD54F"}, {"#14213F", "#0A1020", "#4D7CFF"},
        {"#123534", "#091B1A", "#3DDCD0"}, {"#3D1630", "#1F0B18", "#FF6FB5"},
    };
    // Negative indices wrap as well: -1 gives slot 7, and 10 gives slot 2.
    const Tile &tile = kPalette[((index % 8) + 8) % 8];
    return {QColor(QString::fromLatin1(tile.start)), QColor(QString::fromLatin1(tile.end)),
            QColor(QString::fromLatin1(tile.glow))};
}

QVariant Categories::genreArchive(int id, const QString &name)
{
    return QVariant::fromValue(RouteExtras::TaxonomyPostsArgs::genre(id, name));
}
