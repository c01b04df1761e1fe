/*
 * Builds Plan, PlanDiscountPrice and Gateway values from JSON objects. Each reader uses a
 * different strictness for its numeric ids: Plan needs a real integer, the discount price takes
 * anything, and Gateway's id must be a string.
 */
#include "data/remote/model/app/subscription.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

Plan Plan::fromJson(const nlohmann::json &json)
{
    requireObject(json, "plan");
    Plan p;
    p.id = integer(json, "id");
    p.name = text(json, "name");
    p.price = integer(json, "price");
    p.discountPrice = integer(json, "discount_price");
    p.iconUrl = text(json, "icon_url");
    // The "time" value must be a digit string when present, such as "30". It gives 0 when absent,
    // and text like "30d" throws.
    p.days = digitsStrict(json, "time", 0);
    p.isDefault = boolean(json, "is_default");
    return p;
}

PlanDiscountPrice PlanDiscountPrice::fromJson(const nlohmann::json &json)
{
    requireObject(json, "discount_price");
    PlanDiscountPrice d;
    // Both fields accept a number or digit text, such as 1500, 1500.9 or "1500", all giving 1500.
    // Anything unreadable gives 0 instead of failing.
    d.id = anyToInt(json, "id");
    d.price = anyToInt(json, "price");
    return d;
}

Gateway Gateway::fromJson(const nlohmann::json &json)
{
    requireObject(json, "gateway");
    Gateway g;
    // A missing id throws, but a string that is no integer, such as "abc", gives 0.
    g.id = digitsLenient(json, "id");
    g.slug = text(json, "slug");
    g.name = text(json, "name");
    g.icon = text(json, "icon");
    g.type = text(json, "type");
    return g;
}
