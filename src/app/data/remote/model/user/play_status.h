#pragma once

#include "data/remote/model/videos/post.h"

#include <nlohmann/json.hpp>

#include <QString>

// A recently viewed title with how much of it was watched.
struct PlayStatus
{
    Post post;
    QString remainingTime;
    double watchPercentage = 0.0;

    static PlayStatus fromJson(const nlohmann::json &json);

    bool operator==(const PlayStatus &) const = default;
};
