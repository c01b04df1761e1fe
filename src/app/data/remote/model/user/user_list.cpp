/*
 * Reads a personal list and gathers its picture addresses from whichever shape the answer uses.
 * These can be a thumbnails array of strings or objects, a top-level background key, or the
 * thumbnail and bg_thumbnail fields of embedded posts. The direct fields win and the posts serve
 * as fallback. Besides requireObject, only a non-array items_id throws. Picture keys are read by
 * text form and blank values are dropped.
 */
#include "data/remote/model/user/user_list.h"

#include "data/remote/model/json_reader.h"

#include <optional>

using namespace json_reader;

namespace {

// Text form, trimmed; none when absent, null or blank.
std::optional<QString> cleanText(const nlohmann::json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    const QString t = textForm(*value).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// For an object element, the first of the four keys that is present decides. If its value is
// blank, the search stops there and falls to image without trying the later keys. Any other
// element is taken by its text form, possibly empty, which the caller drops.
std::optional<QString> thumbnailAddress(const nlohmann::json &element)
{
    if (element.is_null())
        return std::nullopt;
    if (element.is_object()) {
        for (const char *key : {"thumbnail", "bg_thumbnail", "url", "src"}) {
            if (const nlohmann::json *value = find(element, key)) {
                if (auto address = cleanText(value))
                    return address;
                break;
            }
        }
        return cleanText(find(element, "image"));
    }
    return textForm(element).trimmed();
}

QStringList thumbnailsOf(const nlohmann::json &json)
{
    QStringList out;
    const nlohmann::json *value = find(json, "thumbnails");
    if (!value || !value->is_array())
        return out;
    for (const nlohmann::json &element : *value) {
        const auto address = thumbnailAddress(element);
        if (address && !address->isEmpty())
            out.append(*address);
    }
    return out;
}

void collectFromPosts(const nlohmann::json &json, QStringList &thumbnails, QString &background)
{
    const nlohmann::json *posts = find(json, "posts");
    if (!posts || !posts->is_array())
        return;
    for (const nlohmann::json &post : *posts) {
        if (!post.is_object())
            continue;
        const QString thumb = textForm(post, "thumbnail").trimmed();
        const QString bg = textForm(post, "bg_thumbnail").trimmed();
        if (!thumb.isEmpty())
            thumbnails.append(thumb);
        if (!bg.isEmpty())
            background = bg;
    }
    // The last non-empty bg_thumbnail wins; with none, the last post thumbnail stands in.
    if (background.isEmpty() && !thumbnails.isEmpty())
        background = thumbnails.last();
}

} // namespace

UserList UserList::fromJson(const nlohmann::json &json)
{
    requireObject(json, "list");
    UserList l;
    // Read by text form and then parsed, so 42 and " 42 " both give 42, and anything else gives 0.
    l.id = parseDecimalInt(textForm(json, "ID")).value_or(0);
    l.title = textForm(json, "title");
    l.content = textForm(json, "content");
    l.createdAt = textForm(json, "created_at");

    if (const nlohmann::json *items = find(json, "items_id")) {
        if (!items->is_array())
            fail("items_id", "array", *items);
        for (const nlohmann::json &element : *items) {
            const int id = listAnyToInt(element);
            if (id > 0)
                l.itemIds.append(id);
        }
    }

    QStringList postThumbs;
    QString postBackground;
    collectFromPosts(json, postThumbs, postBackground);

    l.thumbnails = thumbnailsOf(json);
    if (l.thumbnails.isEmpty())
        l.thumbnails = postThumbs;

    if (auto bg = cleanText(find(json, "background_thumbnail")))
        l.backgroundThumbnail = *bg;
    else if (auto bg2 = cleanText(find(json, "bg_thumbnail")))
        l.backgroundThumbnail = *bg2;
    else
        l.backgroundThumbnail = postBackground;

    const nlohmann::json *count = find(json, "posts_count");
    l.postsCount = count ? listAnyToInt(*count) : 0;
    // A missing or non-positive count falls back to the number of kept item ids: items_id [3, "5",
    // 0] gives 2, since ids below 1 are dropped.
    if (l.postsCount < 1)
        l.postsCount = static_cast<int>(l.itemIds.size());
    return l;
}

UserList UserList::copyWith(const QStringList &newThumbnails, const QString &newBackground) const
{
    UserList copy = *this;
    copy.thumbnails = newThumbnails;
    copy.backgroundThumbnail = newBackground;
    return copy;
}

// True when the list has posts but lacks either its pictures or its background.
bool UserList::needsThumbnailFetch() const
{
    return postsCount > 0 && (thumbnails.isEmpty() || backgroundThumbnail.isEmpty());
}
