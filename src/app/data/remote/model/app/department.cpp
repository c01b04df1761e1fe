/*
 * Builds Department and Notification values from JSON objects through the json_reader helpers. A
 * non-object input, a missing or non-digit "ID", or any field of the wrong JSON kind throws
 * JsonReadError.
 */
#include "data/remote/model/app/department.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

Department Department::fromJson(const nlohmann::json &json)
{
    requireObject(json, "department");
    Department d;
    // A missing or null "ID" throws because no default is given; the ID must be a string of
    // digits, not a JSON number.
    d.id = digitsStrict(json, "ID", std::nullopt);
    d.name = text(json, "name");
    return d;
}

Notification Notification::fromJson(const nlohmann::json &json)
{
    requireObject(json, "notification");
    Notification n;
    n.title = text(json, "title");
    n.content = text(json, "content");
    // A decimal diff_time is cut toward zero, e.g. 4.9 gives 4.
    n.diffTime = numberToInt(json, "diff_time");
    n.isNew = boolean(json, "is_new");
    return n;
}
