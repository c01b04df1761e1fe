/*
 * Builds, on first use, one table of named readers over the model types' JSON decoding and lets
 * callers walk it or look an entry up by name. Each entry pairs a name with a function that
 * decodes a JSON value and throws the result away, so running it only shows whether the value
 * decodes or is refused. Most types get two entries, one for a single record and one for a list of
 * them, and a single entry is added by hand for the home sections.
 */
#pragma once

// Every record reader by name, for the fuzz target and the tests that drive all readers at once.

#include "data/remote/model/app/department.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/app/subscription.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/json_reader.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/user/ticket.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/user/vip_info.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"
#include "data/remote/model/videos/taxonomy.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace record_readers {

// The name is the key byName matches on; read returns nothing, so a caller learns only whether it
// returned or threw.
struct Reader
{
    std::string name;
    std::function<void(const nlohmann::json &)> read; // throws JsonReadError
};

// R must have a static fromJson taking a JSON value; the second entry's name is the first's with
// "[]" appended, for example "Post" and "Post[]".
template <typename R>
void addObjectReader(std::vector<Reader> &out, const char *name)
{
    out.push_back({name, [](const nlohmann::json &j) { (void)R::fromJson(j); }});
    // The list variant hands the whole value to json_reader::arrayOf with the key "result".
    out.push_back({std::string(name) + "[]",
                   [](const nlohmann::json &j) { (void)json_reader::arrayOf<R>(j, "result"); }});
}

inline const std::vector<Reader> &all()
{
    // A function-local static is built once, on the first call, and never changed afterwards, so
    // the order of the calls below is the order of the table.
    static const std::vector<Reader> readers = [] {
        std::vector<Reader> r;
        addObjectReader<StartupData>(r, "StartupData");
        addObjectReader<AppVersion>(r, "AppVersion");
        addObjectReader<AboutUs>(r, "AboutUs");
        addObjectReader<Department>(r, "Department");
        addObjectReader<Gateway>(r, "Gateway");
        addObjectReader<Plan>(r, "Plan");
        addObjectReader<PlanDiscountPrice>(r, "PlanDiscountPrice");
        addObjectReader<Notification>(r, "Notification");
        addObjectReader<Comment>(r, "Comment");
        addObjectReader<VipInfo>(r, "VipInfo");
        addObjectReader<UserData>(r, "UserData");
        addObjectReader<AuthResponse>(r, "AuthResponse");
        addObjectReader<Dashboard>(r, "Dashboard");
        addObjectReader<Device>(r, "Device");
        addObjectReader<PlayStatus>(r, "PlayStatus");
        addObjectReader<Request>(r, "Request");
        addObjectReader<Ticket>(r, "Ticket");
        addObjectReader<TicketReply>(r, "TicketReply");
        addObjectReader<TicketDetails>(r, "TicketDetails");
        addObjectReader<UserList>(r, "UserList");
        addObjectReader<Post>(r, "Post");
        addObjectReader<PostDetails>(r, "PostDetails");
        addObjectReader<LikeInfo>(r, "LikeInfo");
        addObjectReader<Metadata>(r, "Metadata");
        addObjectReader<Genre>(r, "Genre");
        addObjectReader<Taxonomy>(r, "Taxonomy");
        addObjectReader<Country>(r, "Country");
        addObjectReader<SearchTaxonomies>(r, "SearchTaxonomies");
        addObjectReader<MovieInfo>(r, "MovieInfo");
        addObjectReader<QualityInfo>(r, "QualityInfo");
        addObjectReader<MovieDownloadBox>(r, "MovieDownloadBox");
        addObjectReader<SeriesDownloadBox>(r, "SeriesDownloadBox");
        addObjectReader<Season>(r, "Season");
        addObjectReader<SliderPost>(r, "SliderPost");
        addObjectReader<ListSection>(r, "ListSection");
        addObjectReader<SingleSection>(r, "SingleSection");
        addObjectReader<SliderSection>(r, "SliderSection");
        // HomeSections is read through createFromJson and, unlike the others, has no "[]" variant.
        r.push_back({"HomeSections", [](const nlohmann::json &j) { (void)HomeSection::createFromJson(j); }});
        return r;
    }();
    return readers;
}

// Linear scan that answers the first entry with that exact name, or nullptr when none has it; the
// pointer stays valid because the table is never modified.
inline const Reader *byName(const std::string &name)
{
    for (const Reader &reader : all()) {
        if (reader.name == name)
            return &reader;
    }
    return nullptr;
}

} // namespace record_readers
