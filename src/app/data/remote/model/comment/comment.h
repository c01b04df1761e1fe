#pragma once

#include "data/remote/model/videos/like_info.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

// A comment on a title.
struct Comment
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(LikeInfo likeInfo MEMBER likeInfo)
    Q_PROPERTY(bool hasSpoil MEMBER hasSpoil)
    Q_PROPERTY(int parentId MEMBER parentId)
    Q_PROPERTY(QString convertedCreatedAt MEMBER convertedCreatedAt)
public:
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
