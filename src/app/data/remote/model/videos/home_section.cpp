/*
 * Turns the JSON list of home-page sections into typed section objects and puts them in display
 * order. createFromJson sends each element to the reader for its "type" string, then passes the
 * result through sortSections, so slider, notices and genres always come before the list and
 * single sections. Some fields are read only so that a wrong JSON kind fails, and are then
 * dropped. A JsonReadError from the json_reader helpers ends the reading of the whole list.
 */
#include "data/remote/model/videos/home_section.h"

#include "data/remote/model/json_reader.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/taxonomy.h"

using namespace json_reader;

namespace {

// Whatever optionalTextForm yields is trimmed. A value that trims to nothing, such as "  ",
// becomes nullopt, the same as no value.
std::optional<QString> trimmedTextForm(const nlohmann::json &json, const char *key)
{
    const auto value = optionalTextForm(json, key);
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Checks that the key is present first, so a missing key fails with a "required" JsonReadError
// that names it. Any check of its kind is left to text.
QString requiredText(const nlohmann::json &json, const char *key)
{
    if (!find(json, key))
        throw JsonReadError(std::string("\"") + key + "\": required, got nothing");
    return text(json, key);
}

} // namespace

Post parseHomePost(const nlohmann::json &json)
{
    return Post::fromJsonStrictRate(json);
}

SliderPost SliderPost::fromJson(const nlohmann::json &json)
{
    requireObject(json, "slide");
    SliderPost slide;
    slide.post = parseHomePost(json);
    slide.time = requiredText(json, "time");
    slide.summary = requiredText(json, "summary");
    return slide;
}

NoticeData NoticeData::fromJson(const nlohmann::json &json)
{
    requireObject(json, "notice");
    // content and special_text are read only so that a wrong kind fails. Nothing is stored, and an
    // empty NoticeData is returned.
    text(json, "content");
    optionalText(json, "special_text");
    return {};
}

ListSection ListSection::fromJson(const nlohmann::json &json)
{
    requireObject(json, "section");
    ListSection s;
    s.name = text(json, "name");
    s.taxonomy = trimmedTextForm(json, "taxonomy");
    s.taxonomyId = trimmedTextForm(json, "taxonomy_id");
    // The check runs on the trimmed value, so " 0 " is also treated as having no taxonomy id.
    if (s.taxonomyId == QStringLiteral("0"))
        s.taxonomyId.reset();
    // A section tied to a taxonomy never carries the mini-series filter, even an empty one.
    if (!find(json, "taxonomy"))
        s.miniSerial = boolean(json, "mini_serial");
    s.broadcastStatus = textFormList(json, "broadcast_status");
    s.dlboxType = text(json, "dlbox_type");
    s.postType = textFormList(json, "post_type");
    s.orderBy = text(json, "order_by");
    s.free = boolean(json, "free");
    s.shouldDubbed = boolean(json, "should_dubbed");
    // posts may be absent, leaving the list empty. When present, it must be an array of objects,
    // and each element goes through the strict-rate post reader.
    if (const nlohmann::json *posts = find(json, "posts")) {
        if (!posts->is_array())
            fail("posts", "array", *posts);
        for (const nlohmann::json &element : *posts) {
            if (!element.is_object())
                fail("posts", "array of objects", element);
            s.posts.append(parseHomePost(element));
        }
    }
    return s;
}

SingleSection SingleSection::fromJson(const nlohmann::json &json)
{
    requireObject(json, "section");
    // The payload of this section sits in a nested "post" object, which must be present and must
    // be an object.
    const nlohmann::json *post = find(json, "post");
    if (!post)
        throw JsonReadError("\"post\": required, got nothing");
    if (!post->is_object())
        fail("post", "object", *post);
    SingleSection s;
    s.post.post = parseHomePost(*post);
    // countries and the download box are parsed only to check their shape, and the results are
    // discarded. series_dlbox is used when both box keys exist.
    objectList<Country>(*post, "countries");
    if (find(*post, "series_dlbox"))
        objectList<Season>(*post, "series_dlbox");
    else if (find(*post, "movies_dlbox"))
        optionalObject<MovieDownloadBox>(*post, "movies_dlbox");
    // runtime_movie, type and post_type are checked in the same way but not kept.
    text(*post, "runtime_movie");
    s.post.faPlotMovie = text(*post, "fa_plot_movie");
    s.post.titleMovie = text(*post, "title_movie");
    text(*post, "type");
    text(*post, "post_type");
    return s;
}

SliderSection SliderSection::fromJson(const nlohmann::json &json)
{
    requireObject(json, "section");
    SliderSection s;
    s.posts = objectList<SliderPost>(json, "posts");
    return s;
}

HomeSectionList HomeSection::createFromJson(const nlohmann::json &list)
{
    if (!list.is_array())
        fail("sections", "array", list);
    HomeSectionList sections;
    for (const nlohmann::json &element : list) {
        if (!element.is_object())
            fail("sections", "array of objects", element);
        // Each element needs a string "type". An element whose type matches none of the five known
        // values is skipped without an error.
        const nlohmann::json *typeValue = find(element, "type");
        if (!typeValue)
            throw JsonReadError("\"type\": required, got nothing");
        if (!typeValue->is_string())
            fail("type", "string", *typeValue);
        const std::string &type = typeValue->get_ref<const std::string &>();
        if (type == "list") {
            sections.append(std::make_shared<const ListSection>(ListSection::fromJson(element)));
        } else if (type == "genres") {
            auto genres = std::make_shared<GenresSection>();
            genres->name = text(element, "name");
            sections.append(std::move(genres));
        } else if (type == "single") {
            sections.append(std::make_shared<const SingleSection>(SingleSection::fromJson(element)));
        } else if (type == "slider") {
            sections.append(std::make_shared<const SliderSection>(SliderSection::fromJson(element)));
        } else if (type == "app_notices") {
            // The notice entries are checked and then dropped, so the section that is added is an
            // empty marker.
            objectList<NoticeData>(element, "app_notices");
            sections.append(std::make_shared<const NoticesSection>());
        }
    }
    return sortSections(sections);
}

HomeSectionList HomeSection::sortSections(const HomeSectionList &sections)
{
    HomeSectionPtr slider;
    HomeSectionPtr notices;
    HomeSectionPtr genres;
    HomeSectionList rest;
    // A later section of the same single-slot kind replaces an earlier one. For example, [list A,
    // slider 1, single B, slider 2, genres] gives [slider 2, genres, list A, single B].
    for (const HomeSectionPtr &section : sections) {
        switch (section->kind()) {
        case Kind::slider: slider = section; break;
        case Kind::notices: notices = section; break;
        case Kind::genres: genres = section; break;
        case Kind::list:
        case Kind::single: rest.append(section); break;
        }
    }
    HomeSectionList out;
    // A slot stays null when no section of its kind appeared, and null slots are skipped.
    for (const HomeSectionPtr &kept : {slider, notices, genres}) {
        if (kept)
            out.append(kept);
    }
    out.append(rest);
    return out;
}
