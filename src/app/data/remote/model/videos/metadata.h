#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// A person of a title (cast or crew).
struct Metadata
{
    int id = 0;
    QString name;
    QString avatar;
    QString type; // role: "actor", "director", ...

    static Metadata fromJson(const nlohmann::json &json);

    bool operator==(const Metadata &) const = default;
};
