/*
 * Answers four questions for a series, all within one language type: how many episodes a season
 * has, whether an episode exists, which (season, episode) comes next, and whether the next-episode
 * pill shows. after() steps within the season through episodesCount, then scans later seasons with
 * it; pillShown only combines values the caller passes in.
 */
#include "screen/player/next_episode.h"

#include <algorithm>

namespace NextEpisode {

int episodesCount(const PostDetails &post, int season, MovieType type)
{
    if (!post.isSeries() || !post.seriesDlbox)
        return 0;
    const QList<Season> &seasons = *post.seriesDlbox;
    if (season < 0 || season >= seasons.size())
        return 0;
    const SeriesDownloadBox &box = seasons[season].items;
    // Canonical names win even when a quality list is longer; without names, quality lists of 8
    // and 10 episodes give 10.
    const qsizetype named = box.canonicalEpisodeNames(type).size();
    if (named > 0)
        return static_cast<int>(named);
    qsizetype longest = 0;
    for (const QualityInfo &quality : box.listByType(type))
        longest = std::max(longest, quality.episodes.size());
    return static_cast<int>(longest);
}

bool typeHasEpisode(const PostDetails &post, int season, int episode, MovieType type)
{
    if (!post.isSeries() || !post.seriesDlbox)
        return false;
    const QList<Season> &seasons = *post.seriesDlbox;
    if (season < 0 || season >= seasons.size() || episode < 0)
        return false;
    return !seasons[season].items.getAllEpisodeItems(type, episode).isEmpty();
}

std::optional<std::pair<int, int>> after(const PostDetails &post, int season, int episode, MovieType type)
{
    if (!post.isSeries() || !post.seriesDlbox || post.seriesDlbox->isEmpty())
        return std::nullopt;
    // An out-of-range season counts 0 episodes, so it falls through to the scan, and a negative
    // season starts the scan at season 0.
    if (episode + 1 < episodesCount(post, season, type))
        return std::make_pair(season, episode + 1);
    const int seasons = static_cast<int>(post.seriesDlbox->size());
    for (int s = std::max(season + 1, 0); s < seasons; ++s) {
        if (episodesCount(post, s, type) > 0)
            return std::make_pair(s, 0);
    }
    return std::nullopt;
}

bool pillShown(bool isSeries, bool locked, bool playing, qint64 positionMs, qint64 durationMs, bool hasNext)
{
    // E.g. duration 2,400,000 and position 2,200,000 leave 200,000, within leadMs, so the pill
    // shows; a duration of 0 or less, or a position at or past the end, hides it.
    const qint64 left = durationMs - positionMs;
    return isSeries && !locked && playing && durationMs > 0 && left > 0 && left <= leadMs && hasNext;
}

} // namespace NextEpisode
