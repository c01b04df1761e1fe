/*
 * Reads a metadata JSON object into Metadata: an integer id, plus name, avatar and type as text.
 */
#include "data/remote/model/videos/metadata.h"

#include "data/remote/model/json_reader.h"

Metadata Metadata::fromJson(const nlohmann::json &json)
{
    using namespace json_reader;
    requireObject(json, "metadata");
    Metadata m;
    m.id = integer(json, "id");
    m.name = text(json, "name");
    m.avatar = text(json, "avatar");
    m.type = text(json, "type");
    return m;
}
