/*
 * Declares the genre and search lookup records as plain structs with defaulted equality, so two
 * records compare member by member. Only Genre is a Q_GADGET; its MEMBER properties let QML read
 * and write its fields directly. Taxonomy, Country and SearchTaxonomies have no meta-object.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QString>

struct Genre
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString backgroundUrl MEMBER backgroundUrl)
    Q_PROPERTY(int count MEMBER count)
public:
    // Zero and empty strings are the values of a record built without fromJson.
    int id = 0;
    QString name;
    QString link;
    QString icon;
    QString backgroundUrl;
    int count = 0;

    static Genre fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Genre &) const = default;
};

// An entry of a search lookup: a country, language, age rating or network.
struct Taxonomy
{
    int id = 0;
    QString name;

    static Taxonomy fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Taxonomy &) const = default;
};

// Unlike Taxonomy, Country has no id, so two countries with the same name and link compare equal.
struct Country
{
    QString name;
    QString link;

    static Country fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Country &) const = default;
};

// Read only from JSON: it has no toJson, unlike the entry types it holds.
struct SearchTaxonomies
{
    QList<Taxonomy> countries;
    QList<Taxonomy> languages;
    QList<Taxonomy> ageRates;
    QList<Taxonomy> networks;

    static SearchTaxonomies fromJson(const nlohmann::json &json);

    bool operator==(const SearchTaxonomies &) const = default;
};
