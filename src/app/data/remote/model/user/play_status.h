#pragma once

#include "data/remote/model/videos/post.h"

#include <nlohmann/json.hpp>

#include <QMetaType>
#include <QObject>
#include <QString>

// A recently viewed title with how much of it was watched. QML reads it as the value type "playStatus".
struct PlayStatus
{
    Q_GADGET
    Q_PROPERTY(Post post MEMBER post)
    Q_PROPERTY(QString remainingTime MEMBER remainingTime)
    Q_PROPERTY(double watchPercentage MEMBER watchPercentage)

public:
    Post post;
    QString remainingTime;
    double watchPercentage = 0.0;

    static PlayStatus fromJson(const nlohmann::json &json);

    bool operator==(const PlayStatus &) const = default;
};

Q_DECLARE_METATYPE(PlayStatus)
