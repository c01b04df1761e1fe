/*
 * Reads the post fields from this same object through Post::fromJson, then adds the remaining time
 * as text and the watch percentage leniently.
 */
#include "data/remote/model/user/play_status.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

PlayStatus PlayStatus::fromJson(const nlohmann::json &json)
{
    requireObject(json, "play_status");
    PlayStatus s;
    s.post = Post::fromJson(json);
    s.remainingTime = textForm(json, "remaining_time");
    s.watchPercentage = anyToDouble(json, "watch_percentage");
    return s;
}
