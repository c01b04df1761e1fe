/*
 * Reads and writes Post JSON. The two public readers share readPost and differ only in whether
 * imdb_rate must be text or may be any form that textForm accepts. toJson writes the same keys
 * back, always putting the summary under "summary", whichever key it was read from.
 */
#include "data/remote/model/videos/post.h"

#include "data/remote/model/json_reader.h"

namespace {

Post readPost(const nlohmann::json &json, bool strictRate)
{
    using namespace json_reader;
    requireObject(json, "post");
    Post post;
    post.id = integer(json, "id");
    post.title = text(json, "title");
    post.faTitle = text(json, "fa_title");
    post.thumbnail = text(json, "thumbnail");
    post.bgThumbnail = text(json, "bg_thumbnail");
    post.imdbRate = strictRate ? text(json, "imdb_rate") : textForm(json, "imdb_rate");
    post.hasDubbed = boolean(json, "has_dubbed");
    post.genresId = integerList(json, "genres_id");
    post.years = integerList(json, "years");
    // An empty "summary" is kept as is; the plot is only a fall-back for a missing one.
    if (find(json, "summary"))
        post.summary = textForm(json, "summary");
    else
        post.summary = textForm(json, "fa_plot_movie");
    return post;
}

// Copies the ints in list order; an empty list gives [].
nlohmann::ordered_json intArray(const QList<int> &values)
{
    auto array = nlohmann::ordered_json::array();
    for (int v : values)
        array.push_back(v);
    return array;
}

} // namespace

Post Post::fromJson(const nlohmann::json &json)
{
    return readPost(json, false);
}

Post Post::fromJsonStrictRate(const nlohmann::json &json)
{
    return readPost(json, true);
}

nlohmann::ordered_json Post::toJson() const
{
    // ordered_json keeps keys in insertion order, so the output follows the order of the
    // assignments below.
    nlohmann::ordered_json json;
    json["id"] = id;
    json["title"] = title.toStdString();
    json["fa_title"] = faTitle.toStdString();
    json["thumbnail"] = thumbnail.toStdString();
    json["bg_thumbnail"] = bgThumbnail.toStdString();
    json["imdb_rate"] = imdbRate.toStdString();
    json["has_dubbed"] = hasDubbed;
    json["genres_id"] = intArray(genresId);
    json["years"] = intArray(years);
    json["summary"] = summary.toStdString();
    return json;
}

QString Post::releaseYear() const
{
    // The first entry is used, not the smallest. For example, years [2021, 2019] gives "2021".
    return years.isEmpty() ? QStringLiteral("0") : QString::number(years.first());
}
