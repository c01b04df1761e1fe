#pragma once

#include <nlohmann/json.hpp>

// Vote counts of a title or a comment.
struct LikeInfo
{
    int likes = 0;
    int dislikes = 0;
    double likePercent = 0.0;

    static LikeInfo fromJson(const nlohmann::json &json);

    bool operator==(const LikeInfo &) const = default;
};
