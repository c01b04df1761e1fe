/*
 * Declares the payment value types: Plan, PlanDiscountPrice and Gateway. Each one pairs a fromJson
 * reader with Q_GADGET properties, so Qt's meta-object system can read and write its fields by
 * name. Defaulted equality compares every field, including the ones not exposed as properties.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

// A subscription plan; prices in toman.
struct Plan
{
    // Q_GADGET keeps Plan a plain copyable value while still giving it a meta-object for its
    // MEMBER properties.
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int price MEMBER price)
    Q_PROPERTY(int discountPrice MEMBER discountPrice)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl)
    Q_PROPERTY(int days MEMBER days)
    Q_PROPERTY(bool isDefault MEMBER isDefault)
public:
    // Read with integer(), so the server must send a JSON integer here.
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
    // Same pattern as Plan: a gadget with direct MEMBER properties and no signals.
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(int price MEMBER price)
public:
    // Both fields end up 0 when the server sends something that is not a number or digit text.
    int id = 0;
    int price = 0;

    static PlanDiscountPrice fromJson(const nlohmann::json &json);

    bool operator==(const PlanDiscountPrice &) const = default;
};

struct Gateway
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString type MEMBER type)
public:
    // This is 0 when the server's id string holds no integer.
    int id = 0;
    QString slug; // sent back when buying
    QString name;
    QString icon;
    QString type; // "irr" or "usd"

    static Gateway fromJson(const nlohmann::json &json);

    bool operator==(const Gateway &) const = default;
};
