#pragma once

#include "data/remote/model/user/vip_info.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/taxonomy.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

// The newest build of the application. The two flags are set by the start-up call from the
// running build number; the reader leaves them false.
struct AppVersion
{
    int version = 0;
    int requiresVersion = 0;
    QString versionName;
    QString description;
    QString directDownloadLink;
    QString playstoreDownloadLink;
    bool updateAvailable = false;
    bool updateRequired = false;

    static AppVersion fromJson(const nlohmann::json &json);

    bool operator==(const AppVersion &) const = default;
};

struct AboutUs
{
    QString about;
    QString instagramPage;
    QString telegramChannel;

    static AboutUs fromJson(const nlohmann::json &json);

    bool operator==(const AboutUs &) const = default;
};

// The result of the start-up call.
struct StartupData
{
    QList<Genre> genres;
    AppVersion version;
    AboutUs aboutUs;
    VipInfo vipInfo;
    QList<Post> promotions;
    QString supportLink;
    bool isAuth = false; // false: the stored sign-in is no longer valid
    bool haveUnreadNotif = false;

    static StartupData fromJson(const nlohmann::json &json);

    bool operator==(const StartupData &) const = default;
};
