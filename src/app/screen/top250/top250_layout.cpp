/*
 * Works out the top 250 page's layout values for QML: the column count, the rank badge's size and
 * the text and image chosen for a title. All of them except genreNames are static and depend only
 * on their arguments. genreNames reads the genres held in the TempDb that the singleton got from
 * the locator.
 */
#include "screen/top250/top250_layout.h"

#include "data/local/temp_db.h"
#include "screen/home/home_layout.h"
#include "utils/locator.h"

#include <QQmlEngine>

Top250Layout::Top250Layout(std::shared_ptr<TempDb> tempDb, QObject *parent)
    : QObject(parent), m_tempDb(std::move(tempDb))
{
}

Top250Layout *Top250Layout::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine becomes the singleton's parent, so the singleton is deleted with the engine.
    return new Top250Layout(locator().getShared<TempDb>(), engine);
}

int Top250Layout::columns(qreal width)
{
    if (width >= 1400)
        return 3;
    if (width >= 900)
        return 2;
    return 1;
}

RankBadge Top250Layout::badge(int rank)
{
    int width = 32, font = 20;
    qreal spacing = 0;
    // More digits get a wider badge with smaller, tighter type: rank 7 gives 32/20/0, rank 42
    // gives 38/17/0 and rank 250 gives 46/14/-0.6.
    if (rank >= 100) {
        width = 46;
        font = 14;
        spacing = -0.6;
    } else if (rank >= 10) {
        width = 38;
        font = 17;
    }
    return {width, font, spacing};
}

QStringList Top250Layout::genreNames(const Post &post) const
{
    // Uses the home page's lookup with a cap of four names.
    return HomeLayout::genreNames(post, m_tempDb->genres, 4);
}

QString Top250Layout::yearLabel(const Post &post)
{
    const QString year = post.releaseYear();
    // Only the exact text "0" is blanked; any other year text is returned as it is.
    return year == QLatin1String("0") ? QString() : year;
}

QString Top250Layout::name(const Post &post)
{
    return post.title.isEmpty() ? post.faTitle : post.title;
}

QString Top250Layout::background(const Post &post)
{
    return post.bgThumbnail.isEmpty() ? post.thumbnail : post.bgThumbnail;
}
