/*
 * Declares LikeInfo with its three fields exposed as Q_PROPERTY members. Every field starts at
 * zero until fromJson fills it.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QObject>

// Vote counts of a title or a comment.
struct LikeInfo
{
    Q_GADGET
    Q_PROPERTY(int likes MEMBER likes)
    Q_PROPERTY(int dislikes MEMBER dislikes)
    Q_PROPERTY(double likePercent MEMBER likePercent)
public:
    int likes = 0;
    int dislikes = 0;
    double likePercent = 0.0;

    static LikeInfo fromJson(const nlohmann::json &json);

    bool operator==(const LikeInfo &) const = default;
};
