#pragma once

#include "data/remote/model/videos/like_info.h"

#include <nlohmann/json.hpp>

#include <QString>

// A comment on a title.
struct Comment
{
    int id = 0;
    QString content;
    QString author;
    LikeInfo likeInfo;
    bool hasSpoil = false; // the comment reveals the story
    int parentId = 0;      // 0 when it answers no other comment
    QString convertedCreatedAt;

    static Comment fromJson(const nlohmann::json &json);

    bool operator==(const Comment &) const = default;
};
