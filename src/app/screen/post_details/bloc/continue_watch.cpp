/*
 * Decides whether a stored watch row can resume playback and builds the player arguments from it,
 * checking that its season, episode or quality still exists in the post's download lists.
 * optimisticRowFor goes the other way, making a row from player arguments.
 */
#include "screen/post_details/bloc/continue_watch.h"

namespace ContinueWatch {

// Looks the quality up by code, then by quality name; with no match it falls back to index 0.
int movieQualityIndex(const MovieDownloadBox &sources, MovieType type, const QString &code)
{
    const QList<MovieInfo> &items = sources.listByType(type);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].qualityCode == code)
            return i;
    }
    // Older rows kept the quality where the code belongs.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].quality == code)
            return i;
    }
    return 0;
}

std::optional<PlayerArgs> playerArgsFor(const PostDetails &record, const WatchData &row, bool isSeries)
{
    const MovieType type = movieTypeFromName(row.type);
    PlayerArgs args;
    args.post = record;
    args.type = type;
    args.autoResume = true;
    if (isSeries) {
        if (!record.seriesDlbox || record.seriesDlbox->isEmpty())
            return std::nullopt;
        const QList<Season> &seasons = *record.seriesDlbox;
        // The row's season and episode are list indexes, so an out-of-range value means no resume.
        if (row.season < 0 || row.season >= seasons.size())
            return std::nullopt;
        const SeriesDownloadBox &box = seasons[int(row.season)].items;
        if (row.episode < 0 || row.episode >= box.getEpisodesCount())
            return std::nullopt;
        // An episode with no quality for the row's type can't be played, so no arguments.
        if (box.getAllQualityCodes(type, int(row.episode)).isEmpty())
            return std::nullopt;
        args.seasonIndex = int(row.season);
        args.episodeIndex = int(row.episode);
        return args;
    }
    if (!record.moviesDlbox || record.moviesDlbox->listByType(type).isEmpty())
        return std::nullopt;
    // For a film the season index carries the quality index and the episode is -1.
    args.seasonIndex = movieQualityIndex(*record.moviesDlbox, type, row.qualityCode);
    args.episodeIndex = -1;
    return args;
}

bool canContinueWatch(const PostDetails *record, const std::optional<WatchData> &row, bool isSeries)
{
    // A row with time 0 or less has no position to resume from.
    return record && row && row->time > 0 && playerArgsFor(*record, *row, isSeries).has_value();
}

std::optional<WatchData> optimisticRowFor(const PlayerArgs &args, bool isSeries)
{
    const PostDetails &record = args.post;
    QStringList info;
    qint64 season = -1;
    qint64 episode = -1;
    if (isSeries) {
        if (!record.seriesDlbox || args.seasonIndex < 0 || args.seasonIndex >= record.seriesDlbox->size())
            return std::nullopt;
        info = (*record.seriesDlbox)[args.seasonIndex].items.getEpisodeInfo(args.type, args.episodeIndex, 0);
        season = args.seasonIndex;
        episode = args.episodeIndex;
    } else {
        if (!record.moviesDlbox)
            return std::nullopt;
        info = record.moviesDlbox->getItemInfo(args.type, args.seasonIndex);
    }
    if (info.size() < 2)
        return std::nullopt;
    // Position 1 and duration 0, with season and episode -1 for a film; the quality fields come
    // from the first two info entries.
    return WatchData(std::nullopt, record.id, movieTypeName(args.type), info[0], info[1], 1, 0, season, episode, -1,
                     -1, 0);
}

} // namespace ContinueWatch
