/*
 * Declares the Department and Notification value types that fromJson fills, with Q_GADGET
 * properties that expose each field by name to Qt's meta-object system.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

// A report or ticket category.
struct Department
{
    // MEMBER properties read and write the field directly, and the type stays a copyable value
    // rather than a QObject.
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    int id = 0;
    QString name;

    static Department fromJson(const nlohmann::json &json);

    bool operator==(const Department &) const = default;
};

struct Notification
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(int diffTime MEMBER diffTime)
    Q_PROPERTY(bool isNew MEMBER isNew)
public:
    QString title;
    QString content;
    int diffTime = 0; // minutes since the notice
    bool isNew = false;

    static Notification fromJson(const nlohmann::json &json);

    bool operator==(const Notification &) const = default;
};
