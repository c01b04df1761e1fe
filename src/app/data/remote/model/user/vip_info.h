#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

#include <optional>

// The subscription state; the empty value (signed out) is false, 0, 0.
struct VipInfo
{
    Q_GADGET
    Q_PROPERTY(bool haveVip MEMBER haveVip)
    Q_PROPERTY(int days MEMBER days)
    Q_PROPERTY(int percentage MEMBER percentage)
public:
    bool haveVip = false;
    int days = 0;       // days left
    int percentage = 0; // share of the subscription period

    static VipInfo fromJson(const nlohmann::json &json);

    bool operator==(const VipInfo &) const = default;
};

// The signed-in user's data; vipInfo is none when the answer carries none.
struct UserData
{
    Q_GADGET
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString firstName MEMBER firstName)
    Q_PROPERTY(QString lastName MEMBER lastName)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(bool hasVipInfo READ hasVipInfo)
    Q_PROPERTY(VipInfo vipInfo READ vipInfoOrEmpty)
public:
    QString avatar;
    QString username;
    QString email;
    QString firstName;
    QString lastName;
    QString nickname;
    QString phone;
    QString city;
    QString description;
    std::optional<VipInfo> vipInfo;

    static UserData fromJson(const nlohmann::json &json);

    bool hasVipInfo() const { return vipInfo.has_value(); }
    VipInfo vipInfoOrEmpty() const { return vipInfo.value_or(VipInfo{}); }

    bool operator==(const UserData &) const = default;
};

// The answer of the sign-in calls.
struct AuthResponse
{
    QString apiKey;
    bool deviceLimit = false;

    static AuthResponse fromJson(const nlohmann::json &json);

    bool operator==(const AuthResponse &) const = default;
};
