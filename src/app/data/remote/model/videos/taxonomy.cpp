/*
 * Reads and writes the lookup records used in genre and search lists. Genre, Taxonomy and Country
 * each check for an object, read their keys through json_reader, and write the same keys back with
 * toJson. SearchTaxonomies only reads, filling four lists of Taxonomy entries.
 */
#include "data/remote/model/videos/taxonomy.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

Genre Genre::fromJson(const nlohmann::json &json)
{
    requireObject(json, "genre");
    Genre g;
    g.id = integer(json, "id");
    g.name = text(json, "name");
    g.link = text(json, "link");
    g.icon = text(json, "icon");
    g.backgroundUrl = text(json, "background_url");
    g.count = integer(json, "count");
    return g;
}

// ordered_json keeps insertion order, so the keys come out in the order fromJson reads them, under
// the same names, and fromJson can read the result back.
nlohmann::ordered_json Genre::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id;
    // toStdString encodes the QString as UTF-8.
    json["name"] = name.toStdString();
    json["link"] = link.toStdString();
    json["icon"] = icon.toStdString();
    json["background_url"] = backgroundUrl.toStdString();
    json["count"] = count;
    return json;
}

Taxonomy Taxonomy::fromJson(const nlohmann::json &json)
{
    requireObject(json, "taxonomy");
    Taxonomy t;
    t.id = integer(json, "id");
    t.name = text(json, "name");
    return t;
}

nlohmann::ordered_json Taxonomy::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id;
    json["name"] = name.toStdString();
    return json;
}

Country Country::fromJson(const nlohmann::json &json)
{
    requireObject(json, "country");
    Country c;
    c.name = text(json, "name");
    c.link = text(json, "link");
    return c;
}

nlohmann::ordered_json Country::toJson() const
{
    nlohmann::ordered_json json;
    json["name"] = name.toStdString();
    json["link"] = link.toStdString();
    return json;
}

SearchTaxonomies SearchTaxonomies::fromJson(const nlohmann::json &json)
{
    requireObject(json, "search_taxonomies");
    SearchTaxonomies s;
    // All four keys use the plain list reader with the same Taxonomy shape for countries,
    // languages, age rates and networks.
    s.countries = objectList<Taxonomy>(json, "countries");
    s.languages = objectList<Taxonomy>(json, "languages");
    s.ageRates = objectList<Taxonomy>(json, "age_rates");
    s.networks = objectList<Taxonomy>(json, "networks");
    return s;
}
