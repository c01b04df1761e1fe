/*
 * Pure helpers that turn home section data into display texts, genre chips, a view-all route
 * argument and slider geometry. The panel and poster sizes depend only on the width and height
 * passed in, so QML can call them through HomeTexts on every resize. panelLeftMargin and
 * panelInner are derived from panelWidth, and posterSize picks its compact or wide rule through
 * compactPanel.
 */
#include "screen/home/home_layout.h"


#include <QHash>
#include <QQmlEngine>

#include <algorithm>

namespace HomeLayout {

QStringList genreNames(const Post &post, const QList<Genre> &genres, int max)
{
    QStringList names;
    if (post.genresId.isEmpty() || genres.isEmpty())
        return names;
    // Genres are indexed by id so each of the post's ids is a single lookup; if a genre id is
    // duplicated, the last name wins.
    QHash<int, QString> byId;
    for (const Genre &genre : genres)
        byId.insert(genre.id, genre.name);
    for (const int id : post.genresId) {
        const QString name = byId.value(id);
        // Ids missing from `genres`, or with an empty name, are skipped and do not count toward
        // max; because the check follows the append, a max of 0 or less still yields one name.
        if (name.isEmpty())
            continue;
        names.append(name);
        if (names.size() >= max)
            break;
    }
    return names;
}

RouteExtras::TaxonomyPostsArgs viewAllArgs(const ListSection &section)
{
    RouteExtras::TaxonomyPostsArgs args;
    args.title = section.name;
    const QString taxonomy = section.taxonomy.value_or(QString());
    bool parsed = false;
    // The id arrives as text and is trimmed, so " 12 " parses as 12; a blank, non-numeric, zero or
    // negative id falls through to the filter archive.
    const qint64 termId = section.taxonomyId.value_or(QString()).trimmed().toLongLong(&parsed);
    if (!taxonomy.isEmpty() && parsed && termId > 0) {
        args.taxonomy = taxonomy;
        args.id = termId;
        return args;
    }
    // Filter archive: the taxonomy and id are cleared, list filters are joined with commas (post
    // types movie and series give "movie,series"), and each flag filter is sent as "on" or left
    // empty.
    const QString on = QStringLiteral("on");
    args.taxonomy.clear();
    args.id = 0;
    args.postTypes = section.postType.join(QLatin1Char(','));
    args.broadcastStatus = section.broadcastStatus.join(QLatin1Char(','));
    args.dlboxType = section.dlboxType;
    args.miniSerial = section.miniSerial ? on : QString();
    args.free = section.free ? on : QString();
    args.dubbed = section.shouldDubbed ? on : QString();
    args.orderBy = section.orderBy;
    return args;
}

QString slideMainTitle(const Post &post)
{
    return post.title.isEmpty() ? post.faTitle : post.title;
}

QString slideSecondTitle(const Post &post)
{
    return !post.title.isEmpty() && !post.faTitle.isEmpty() ? post.faTitle : QString();
}

QList<HomeSlideMeta> slideMeta(const SliderPost &slide)
{
    QList<HomeSlideMeta> items;
    const auto add = [&items](const char *kind, const QString &text) {
        items.append({QString::fromLatin1(kind), text});
    };
    const Post &post = slide.post;
    // The rating comes first, so an imdbRate of "7.8" shows as "7.8 /10"; a release year of "0" is
    // left out.
    if (!post.imdbRate.isEmpty())
        add("rating", post.imdbRate + QStringLiteral(" /10"));
    if (post.releaseYear() != QLatin1String("0"))
        add("text", post.releaseYear());
    if (!slide.time.isEmpty())
        add("text", slide.time);
    // The first tag is added to every slide; the second tag is added only when hasDubbed is set.
    add("tag", QString::fromUtf8("زیرنویس فارسی"));
    if (post.hasDubbed)
        add("tag", QString::fromUtf8("دوبله فارسی"));
    return items;
}

QString singleTitle(const SinglePost &single)
{
    if (!single.post.title.isEmpty())
        return single.post.title;
    if (!single.titleMovie.isEmpty())
        return single.titleMovie;
    return single.post.faTitle;
}

QString singleSummary(const SinglePost &single)
{
    return single.faPlotMovie.isEmpty() ? single.post.summary : single.faPlotMovie;
}

QString singleImage(const Post &post)
{
    return post.bgThumbnail.isEmpty() ? post.thumbnail : post.bgThumbnail;
}

qreal panelWidth(qreal w)
{
    // When 55% of the width, less 108, is under 520, the panel takes the whole slide less 160. For
    // w = 1000: 550 − 108 = 442, so the width is 840. For w = 1400: 770 − 108 = 662, so the width
    // is min(770, 1240) = 770.
    if (0.55 * w - 108 < 520)
        return std::max<qreal>(0, w - 160);
    return std::min(0.55 * w, w - 160);
}

qreal panelLeftMargin(qreal w)
{
    // The full-width case is recognised because it exceeds 55% of the width, and it gets the
    // narrower 24 margin. At w = 1000, 840 > 551 gives 24; at w = 1400, 770 is not above 771,
    // giving 44.
    return panelWidth(w) > 0.55 * w + 1 ? 24 : 44;
}

QSizeF panelInner(qreal w)
{
    // The inner width is the panel less 64 and the left margin, never negative; the inner height
    // is 590 − 60 − 52 = 478. At w = 1400 the inner width is 770 − 64 − 44 = 662.
    return {std::max<qreal>(0, panelWidth(w) - 64 - panelLeftMargin(w)), kSliderHeight - 60 - 52};
}

bool compactPanel(qreal availableWidth)
{
    return availableWidth < 520;
}

QSizeF posterSize(qreal a, qreal h)
{
    constexpr qreal ratio = 67.0 / 44.0;
    qreal width = 0;
    qreal height = 0;
    if (compactPanel(a)) {
        // Compact rule: the width is 42% of the room, kept within 100–308, and the height is
        // capped at h − 196. At a = 400, h = 500: width 168, natural height 255.8, allowed 255.8,
        // giving 168×255.8.
        width = std::clamp(0.42 * a, 100.0, 308.0);
        const qreal natural = width * ratio;
        const qreal allowed = std::clamp(h - 196, 0.0, natural);
        if (allowed < 80)
            return {};
        // When the height room is short, the width shrinks to keep the ratio. At h = 350 the
        // height is 154 and the width is about 101.1.
        if (natural > allowed) {
            height = allowed;
            width = allowed / ratio;
        } else {
            height = natural;
        }
    } else {
        // Wide rule: the width is the room less 220, kept within 120–308, and the height is at
        // most 92% of h. At a = 600, h = 400: width 308, height 469 capped to 368, giving width
        // 241.7.
        width = std::clamp(a - 220, 120.0, 308.0);
        height = width * ratio;
        if (height > 0.92 * h) {
            height = 0.92 * h;
            width = height / ratio;
        }
    }
    // The wide rule can still end narrow. At h = 150 the height is 138 and the width 90.6, which
    // is under 100, so no poster is shown.
    if (width < 100 || height < 80)
        return {};
    return {width, height};
}

} // namespace HomeLayout

HomeTexts *HomeTexts::create(QQmlEngine *engine, QJSEngine *)
{
    // The singleton is parented to the engine, so it is deleted with the engine.
    return new HomeTexts(engine);
}

qreal HomeTexts::posterRadius(qreal width) const
{
    // The radius scales with the poster width, 32 at the full 308 and never below 16; a width of
    // 200 gives about 20.8.
    return std::clamp(width / 308.0 * 32.0, 16.0, 32.0);
}
