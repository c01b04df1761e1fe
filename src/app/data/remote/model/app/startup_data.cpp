/*
 * Reads the start-up call's answer into StartupData and its nested version and about-us blocks.
 * Each nested block goes through its own fromJson, so a wrong kind anywhere fails the whole read
 * with JsonReadError. Some keys are read only to check their kind, and their values are dropped.
 */
#include "data/remote/model/app/startup_data.h"

#include "data/remote/model/json_reader.h"

using namespace json_reader;

AppVersion AppVersion::fromJson(const nlohmann::json &json)
{
    requireObject(json, "version");
    AppVersion v;
    // Only a JSON integer is accepted: 12.0 throws, and a missing key gives 0.
    v.version = integer(json, "version");
    v.requiresVersion = integer(json, "requires_version");
    v.versionName = text(json, "version_name");
    v.description = text(json, "description");
    v.directDownloadLink = text(json, "direct_download_link");
    v.playstoreDownloadLink = text(json, "playstore_download_link");
    return v;
}

AboutUs AboutUs::fromJson(const nlohmann::json &json)
{
    requireObject(json, "about_us");
    AboutUs a;
    a.about = text(json, "about");
    a.instagramPage = text(json, "instagram_page");
    a.telegramChannel = text(json, "telegram_channel");
    return a;
}

StartupData StartupData::fromJson(const nlohmann::json &json)
{
    requireObject(json, "startup");
    StartupData s;
    s.genres = objectList<Genre>(json, "genres");
    s.version = object<AppVersion>(json, "version");
    s.aboutUs = object<AboutUs>(json, "about_us");
    s.vipInfo = object<VipInfo>(json, "vip_info");
    s.promotions = objectList<Post>(json, "promotions");
    s.supportLink = text(json, "support_link");
    s.isAuth = boolean(json, "is_auth");
    // The value is thrown away, but the call still throws when url_hash holds something other than
    // a string or null, failing the whole start-up read.
    text(json, "url_hash");
    // A missing new_token is allowed here. If it is present, it must be a string, and its value is
    // dropped.
    optionalText(json, "new_token");
    s.haveUnreadNotif = boolean(json, "have_unread_notif");
    // Like url_hash, app_type is only checked for kind and is not kept.
    text(json, "app_type");
    return s;
}
