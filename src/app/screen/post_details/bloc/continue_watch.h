#pragma once

#include "data/local/database/model/watch_data.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"

#include <optional>

// How the title page resumes a title from its local progress row, and the row it holds meanwhile
// once a source was chosen.
namespace ContinueWatch {

// The position of the film's file of that type whose quality code is `code`, else whose quality
// is `code`, else 0.
int movieQualityIndex(const MovieDownloadBox &sources, MovieType type, const QString &code);

// The player's arguments that resume `row` on `record` (automatic resume), or none when the row no
// longer matches the record: its season, episode or source list is gone.
std::optional<PlayerArgs> playerArgsFor(const PostDetails &record, const WatchData &row, bool isSeries);

// Whether the primary action resumes: a row with a position, a record, and arguments for them.
bool canContinueWatch(const PostDetails *record, const std::optional<WatchData> &row, bool isSeries);

// The row the page holds as soon as a source was chosen (position 1 ms, never stored), so the
// primary action offers to resume it even when the player saves nothing; none when the arguments
// name no existing source.
std::optional<WatchData> optimisticRowFor(const PlayerArgs &args, bool isSeries);

} // namespace ContinueWatch
