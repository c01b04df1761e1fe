/*
 * Reads a like_info JSON object into LikeInfo, taking likes and dislikes as integers and
 * like_percent as a real number.
 */
#include "data/remote/model/videos/like_info.h"

#include "data/remote/model/json_reader.h"

LikeInfo LikeInfo::fromJson(const nlohmann::json &json)
{
    using namespace json_reader;
    requireObject(json, "like_info");
    LikeInfo info;
    info.likes = integer(json, "likes");
    info.dislikes = integer(json, "dislikes");
    info.likePercent = real(json, "like_percent");
    return info;
}
