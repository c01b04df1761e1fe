/*
 * Declares the account overview and a signed-in device as Qt gadgets: plain value types whose
 * fields QML reads through MEMBER properties. Each is filled by its static fromJson. The defaulted
 * operator== compares every field, so two reads of the same answer compare equal.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

// The account overview. Counts and the subscription time are read leniently (numbers or digits).
struct Dashboard
{
    // Q_GADGET gives the struct a static meta-object without deriving from QObject, so it can be
    // copied as a value while its properties stay readable from QML.
    Q_GADGET
    Q_PROPERTY(QString specialDomain MEMBER specialDomain)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(int vipTime MEMBER vipTime)
    Q_PROPERTY(double vipTimePercentage MEMBER vipTimePercentage)
    Q_PROPERTY(QString vipEndDate MEMBER vipEndDate)
    Q_PROPERTY(QString registeredAt MEMBER registeredAt)
    Q_PROPERTY(int requestsCount MEMBER requestsCount)
    Q_PROPERTY(int listsCount MEMBER listsCount)
    Q_PROPERTY(int commentsCount MEMBER commentsCount)
    Q_PROPERTY(int favoritesCount MEMBER favoritesCount)
    Q_PROPERTY(int watchingCount MEMBER watchingCount)
    Q_PROPERTY(int notWatchedCount MEMBER notWatchedCount)
    Q_PROPERTY(int watchedCount MEMBER watchedCount)
    Q_PROPERTY(int devicesCount MEMBER devicesCount)
public:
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

    // Defaulted comparison, member by member in declaration order.
    bool operator==(const Dashboard &) const = default;
};

// A signed-in device; the service addresses it by its position in the list.
struct Device
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(bool isCurrent MEMBER isCurrent)
public:
    QString name;
    QString type;
    bool isCurrent = false;

    static Device fromJson(const nlohmann::json &json);

    bool operator==(const Device &) const = default;
};
