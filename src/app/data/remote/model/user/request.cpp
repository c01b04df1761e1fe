/*
 * Reads a content request and derives from its post_id text whether the request already points to
 * a title.
 */
#include "data/remote/model/user/request.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

Request Request::fromJson(const nlohmann::json &json)
{
    requireObject(json, "request");
    Request r;
    r.id = digitsLenient(json, "ID");
    r.title = text(json, "title");
    r.postId = text(json, "post_id");
    r.status = text(json, "status");
    r.message = text(json, "message");
    r.createdAt = text(json, "created_at");
    return r;
}

std::optional<int> Request::linkedPostId() const
{
    const auto id = parseDecimalInt(postId.trimmed());
    // Rejects zero and negatives: " 42 " gives 42, while "0" or "" give none.
    if (!id || *id < 1)
        return std::nullopt;
    return id;
}

bool Request::isSubmitted() const
{
    return status == QStringLiteral("تایید شده");
}
