#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

// The subscription state; the empty value (signed out) is false, 0, 0.
struct VipInfo
{
    bool haveVip = false;
    int days = 0;       // days left
    int percentage = 0; // share of the subscription period

    static VipInfo fromJson(const nlohmann::json &json);

    bool operator==(const VipInfo &) const = default;
};

// The signed-in user's data; vipInfo is none when the answer carries none.
struct UserData
{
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
