/*
 * Builds a Comment from a JSON object through the json_reader helpers. The like info is read by
 * its own reader, and the avatar is checked but not kept.
 */
#include "data/remote/model/comment/comment.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

Comment Comment::fromJson(const nlohmann::json &json)
{
    requireObject(json, "comment");
    Comment c;
    // A missing or null id or parent_id gives 0, while a present one must be a digit string.
    c.id = digitsOptional(json, "id");
    c.content = text(json, "content");
    c.author = text(json, "author");
    // The avatar is discarded, but a non-string value still throws.
    optionalText(json, "avatar");
    c.likeInfo = object<LikeInfo>(json, "like_info");
    c.hasSpoil = boolean(json, "hasSpoil");
    c.parentId = digitsOptional(json, "parent_id");
    c.convertedCreatedAt = text(json, "converted_created_at");
    return c;
}
