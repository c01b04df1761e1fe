#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

// A person of a title (cast or crew).
struct Metadata
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString type MEMBER type)
public:
    int id = 0;
    QString name;
    QString avatar;
    QString type; // role: "actor", "director", ...

    static Metadata fromJson(const nlohmann::json &json);

    bool operator==(const Metadata &) const = default;
};
