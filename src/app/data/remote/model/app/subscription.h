#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// A subscription plan; prices in toman.
struct Plan
{
    int id = 0;
    QString name;
    int price = 0;
    int discountPrice = 0;
    QString iconUrl;
    int days = 0; // from "time"
    bool isDefault = false;

    static Plan fromJson(const nlohmann::json &json);

    bool operator==(const Plan &) const = default;
};

// A plan's price after a discount code.
struct PlanDiscountPrice
{
    int id = 0;
    int price = 0;

    static PlanDiscountPrice fromJson(const nlohmann::json &json);

    bool operator==(const PlanDiscountPrice &) const = default;
};

struct Gateway
{
    int id = 0;
    QString slug; // sent back when buying
    QString name;
    QString icon;
    QString type; // "irr" or "usd"

    static Gateway fromJson(const nlohmann::json &json);

    bool operator==(const Gateway &) const = default;
};
