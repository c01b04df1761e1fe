/*
 * Reads the subscription state, the user record that may carry it, and the sign-in answer, all
 * through the strict readers.
 */
#include "data/remote/model/user/vip_info.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

VipInfo VipInfo::fromJson(const nlohmann::json &json)
{
    requireObject(json, "vip_info");
    VipInfo v;
    v.haveVip = boolean(json, "have_vip");
    v.days = integer(json, "days");
    // Any number is cut toward zero, so 42.9 reads as 42; a string throws.
    v.percentage = numberToInt(json, "percentage");
    return v;
}

UserData UserData::fromJson(const nlohmann::json &json)
{
    requireObject(json, "user");
    UserData u;
    u.avatar = text(json, "avatar");
    u.username = text(json, "username");
    u.email = text(json, "email");
    u.firstName = text(json, "first_name");
    u.lastName = text(json, "last_name");
    u.nickname = text(json, "nickname");
    u.phone = text(json, "phone");
    u.city = text(json, "city");
    u.description = text(json, "description");
    // Absent or null leaves vipInfo empty; a present non-object throws.
    u.vipInfo = optionalObject<VipInfo>(json, "vip_info");
    return u;
}

AuthResponse AuthResponse::fromJson(const nlohmann::json &json)
{
    requireObject(json, "auth");
    AuthResponse a;
    a.apiKey = text(json, "api_key");
    a.deviceLimit = boolean(json, "device_limit");
    return a;
}
