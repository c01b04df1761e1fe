/*
 * Turns the account overview and device JSON objects into Dashboard and Device values. Text fields
 * go through the strict readers, so a non-string value throws JsonReadError. The count fields and
 * the subscription time go through anyToInt/anyToDouble, which accept numbers or digit strings and
 * never fail.
 */
#include "data/remote/model/user/dashboard.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

Dashboard Dashboard::fromJson(const nlohmann::json &json)
{
    requireObject(json, "dashboard");
    Dashboard d;
    d.specialDomain = text(json, "special_domain");
    d.avatar = text(json, "avatar");
    d.registeredAt = text(json, "registered_at");
    d.vipTime = anyToInt(json, "vip_time");
    d.vipTimePercentage = anyToDouble(json, "vip_time_percentage");
    d.vipEndDate = text(json, "vip_end_date");
    d.requestsCount = anyToInt(json, "requests_count");
    d.listsCount = anyToInt(json, "lists_count");
    d.commentsCount = anyToInt(json, "comments_count");
    d.favoritesCount = anyToInt(json, "favorites_count");
    d.watchingCount = anyToInt(json, "watching_count");
    d.notWatchedCount = anyToInt(json, "not_watched_count");
    d.watchedCount = anyToInt(json, "watched_count");
    d.devicesCount = anyToInt(json, "devices_count");
    return d;
}

Device Device::fromJson(const nlohmann::json &json)
{
    requireObject(json, "device");
    Device d;
    d.name = text(json, "name");
    d.type = text(json, "type");
    // Strict: a string such as "true" throws rather than reading as true.
    d.isCurrent = boolean(json, "is_current");
    return d;
}
