#pragma once

#include "data/remote/model/videos/post_details.h"

#include <QtGlobal>

#include <optional>
#include <utility>

// The player's next-episode rule, and when its pill shows.
namespace NextEpisode {

// The pill shows from this much time left.
inline constexpr qint64 leadMs = 300000;

// Episodes of a season in a language type: its canonical names, else its longest quality list.
int episodesCount(const PostDetails &post, int season, MovieType type);
// Whether the type has that episode at all; an episode it lacks is never opened.
bool typeHasEpisode(const PostDetails &post, int season, int episode, MovieType type);
// Within the type: the next episode of this season, else the first episode of the next season that
// has any in this type. (season, episode), or none.
std::optional<std::pair<int, int>> after(const PostDetails &post, int season, int episode, MovieType type);
// The pill: a series, unlocked, playing, with a known duration, at most leadMs left and a next
// episode to go to.
bool pillShown(bool isSeries, bool locked, bool playing, qint64 positionMs, qint64 durationMs, bool hasNext);

} // namespace NextEpisode
