#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// The account overview. Counts and the subscription time are read leniently (numbers or digits).
struct Dashboard
{
    QString specialDomain;
    QString avatar;
    int vipTime = 0;
    double vipTimePercentage = 0.0;
    QString vipEndDate;
    QString registeredAt;
    int requestsCount = 0;
    int listsCount = 0;
    int commentsCount = 0;
    int favoritesCount = 0;
    int watchingCount = 0;
    int notWatchedCount = 0;
    int watchedCount = 0;
    int devicesCount = 0;

    static Dashboard fromJson(const nlohmann::json &json);

    bool operator==(const Dashboard &) const = default;
};

// A signed-in device; the service addresses it by its position in the list.
struct Device
{
    QString name;
    QString type;
    bool isCurrent = false;

    static Device fromJson(const nlohmann::json &json);

    bool operator==(const Device &) const = default;
};
