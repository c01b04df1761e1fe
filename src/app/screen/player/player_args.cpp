/*
 * Tells local playback from online, and builds the arguments for a downloaded file with a minimal
 * film record, so the player opens it as a movie.
 */
#include "screen/player/player_args.h"

bool PlayerArgs::isLocalPlayback() const
{
    // An engaged but empty path still counts as online playback.
    return filePath.has_value() && !filePath->isEmpty();
}

PlayerArgs PlayerArgs::localFile(const QString &filePath, const QString &posterUrl, const QString &title)
{
    PostDetails post;
    post.id = 0;
    post.title = title;
    post.faTitle = title;
    post.bgThumbnail = posterUrl;
    post.imdbVotes = 0;
    post.hasDubbed = false;
    post.hasSubtitle = false;
    post.postType = QStringLiteral("movies");
    post.isInWatchlist = false;
    post.watchSeasonId = 1;
    post.watchEpisodeId = 1;
    post.time = 0;
    post.type = QStringLiteral("movies");

    PlayerArgs args;
    args.post = std::move(post);
    args.type = MovieType::subtitle;
    args.seasonIndex = 0;
    args.episodeIndex = 0;
    args.filePath = filePath;
    args.autoResume = false;
    return args;
}
