#pragma once

#include "data/remote/network_helper.h"
#include "data/remote/api_service/app_api_service.h"
#include "data/remote/api_service/url_api_service.h"
#include "data/remote/api_service/video_api_service.h"
#include "repository/app_repository.h"
#include "repository/url_repository.h"
#include "repository/video_repository.h"
#include "screen/home/home_routes.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "support/user_fixture.h"
#include "support/run_handler.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

// The start-up answer of the fake service with another version record.
inline QJsonObject startupAnswer(const QJsonObject &version)
{
    QJsonObject result{{QStringLiteral("version"), version},
                       {QStringLiteral("support_link"), QStringLiteral("https://t.me/zelmora_support")}};
    return {{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true},
                                                {QStringLiteral("message"), QString()},
                                                {QStringLiteral("result"), result}}}};
}

// A bloc over repositories that talk to the fake service, on a private profile.
struct Harness
{
    std::shared_ptr<TempDb> tempDb = std::make_shared<TempDb>();
    std::shared_ptr<NetworkHelper> network = std::make_shared<NetworkHelper>(tempDb);
    UserFixture user{network, tempDb};
    std::shared_ptr<AppRepository> app;
    std::shared_ptr<VideoRepository> video;
    std::shared_ptr<UrlRepository> urls;
    std::shared_ptr<SplashBloc> bloc;
    QList<SplashState> states;
    QStringList effects; // the one-off signals, in order

    Harness()
    {
        app = std::make_shared<AppRepository>(std::make_shared<AppApiService>(network), user.preferences, tempDb);
        video = std::make_shared<VideoRepository>(std::make_shared<VideoApiService>(network), user.db->watchDao(),
                                                  user.db->watchedEpisodeDao(), user.db->watchedMovieDao(),
                                                  user.db->watchingEpisodeDao(), tempDb);
        urls = std::make_shared<UrlRepository>(std::make_shared<UrlApiService>(network), user.preferences);
    }

    void makeBloc()
    {
        // UserRepository is owned by the fixture; the bloc shares it without taking it over.
        std::shared_ptr<UserRepository> users(user.repository.get(), [](UserRepository *) {});
        bloc = std::make_shared<SplashBloc>(app, video, urls, users, tempDb);
        QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [this] { states.append(bloc->state()); });
        QObject::connect(bloc.get(), &BlocBase::effect, bloc.get(), [this](const BlocEffect &e) {
            effects.append(e.kind == BlocEffectKinds::Navigate && e.route == RoutePath::kMain ? QStringLiteral("main")
                                                                                               : QStringLiteral("other"));
        });
        QObject::connect(bloc.get(), &SplashBloc::updateOffered, bloc.get(), [this] { effects.append(QStringLiteral("update")); });
        QObject::connect(bloc.get(), &SplashBloc::installerDownloaded, bloc.get(),
                         [this](const QString &path) { effects.append(QStringLiteral("installer ") + path); });
        QObject::connect(bloc.get(), &SplashBloc::downloadFailed, bloc.get(),
                         [this](const QString &message) { effects.append(QStringLiteral("failed ") + message); });
    }

    // Runs the event's handler to its end.
    template <typename Event>
    void send(Event event)
    {
        runHandler(*bloc, std::move(event));
    }

    QList<SplashState::Kind> kinds() const
    {
        QList<SplashState::Kind> out;
        for (const auto &s : states)
            out.append(s.kind);
        return out;
    }
    QList<UpdateDownloadState::Kind> downloadKinds() const
    {
        QList<UpdateDownloadState::Kind> out;
        for (const auto &s : states) {
            if (s.isSuccess())
                out.append(s.download.kind);
        }
        return out;
    }
};

