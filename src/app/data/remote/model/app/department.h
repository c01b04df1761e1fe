#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// A report or ticket category.
struct Department
{
    int id = 0;
    QString name;

    static Department fromJson(const nlohmann::json &json);

    bool operator==(const Department &) const = default;
};

struct Notification
{
    QString title;
    QString content;
    int diffTime = 0; // minutes since the notice
    bool isNew = false;

    static Notification fromJson(const nlohmann::json &json);

    bool operator==(const Notification &) const = default;
};
