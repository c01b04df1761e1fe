/*
 * Builds a PostDetails from one title's JSON object and gives two derived values for QML. fromJson
 * checks the value is an object, then copies each key into its member through the json_reader
 * helpers. The optional readers fill the std::optional members. Further keys are read and dropped
 * so that their kinds are still checked. The watch season and episode ids go through a local
 * helper that accepts a text form instead of requiring an integer.
 */
#include "data/remote/model/videos/post_details.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

namespace {

// The text form read as a whole number; a real, a non-number or nothing gives 0.
int numberFromTextForm(const nlohmann::json &json, const char *key)
{
    // A missing key gives 0 without parsing, and value_or(0) turns a failed parse into 0, so these
    // ids never fail the title.
    const nlohmann::json *value = find(json, key);
    if (!value)
        return 0;
    return parseDecimalInt(textForm(*value)).value_or(0);
}

} // namespace

PostDetails PostDetails::fromJson(const nlohmann::json &json)
{
    // Checked once up front, so every key read below can assume an object.
    requireObject(json, "post");
    PostDetails d;
    d.id = integer(json, "id");
    d.title = text(json, "title");
    d.faTitle = text(json, "fa_title");
    d.link = text(json, "link");
    d.bgThumbnail = text(json, "bg_thumbnail");
    d.imdbRate = text(json, "imdb_rate");
    d.imdbVotes = integer(json, "imdb_votes");
    d.hasDubbed = boolean(json, "has_dubbed");
    d.hasSubtitle = boolean(json, "has_subtitle");
    d.summary = text(json, "summary");
    d.postType = text(json, "post_type");
    // Optional readers fill these three members, and the has… getters in the header expose whether
    // each one is present.
    d.moviesDlbox = optionalObject<MovieDownloadBox>(json, "movies_dlbox");
    d.seriesDlbox = optionalObjectList<Season>(json, "series_dlbox");
    d.likeInfo = optionalObject<LikeInfo>(json, "like_info");
    d.isInWatchlist = boolean(json, "is_in_watchlist");
    // The plain list reader is used here, unlike for seriesDlbox, so agents and relatedPosts have
    // no separate absent state.
    d.agents = objectList<Metadata>(json, "agents");
    d.relatedPosts = objectList<Post>(json, "related_posts");
    d.watchStatus = text(json, "watch_status");
    // The ids use numberFromTextForm instead of integer, so a value in text form still parses and
    // a bad one becomes 0 rather than an error.
    d.watchSeasonId = numberFromTextForm(json, "watch_season_id");
    d.watchEpisodeId = numberFromTextForm(json, "watch_episode_id");
    d.userRate = optionalText(json, "user_rate");
    // Seconds, which getTime divides by 60.
    d.time = integer(json, "time");
    d.genresId = integerList(json, "genres_id");
    d.type = text(json, "type");

    // Read for their kind only; a wrong kind here fails the title like any other key.
    text(json, "trailer");
    objectList<Metadata>(json, "years");
    for (const char *key : {"status", "movie_status", "update_text", "age_rate"})
        text(json, key);
    boolean(json, "is_free");
    for (const char *key : {"awards_summary", "top250movie", "rotten_tomatometer", "metacritic",
                            "mal", "mdl", "message"})
        text(json, key);
    for (const char *key : {"countries", "languages", "networks"})
        objectList<Metadata>(json, key);
    textFormList(json, "play_days");
    objectList<Post>(json, "collection_posts");
    return d;
}

bool PostDetails::isSeries() const
{
    // QString equality is exact and case-sensitive, so any other value, including an empty type,
    // is not a series.
    return type == QStringLiteral("series");
}

QString PostDetails::getTime() const
{
    // Integer division truncates: 5399 seconds gives "89" and 59 seconds gives "0", each followed
    // by the fixed suffix.
    return QString::number(time / 60) + QStringLiteral(" دقیقه");
}
