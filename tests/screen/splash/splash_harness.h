#pragma once

#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/url_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/home/home_routes.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "support/run_handler.h"
#include "support/test_app.h"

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

// A splash bloc over the application's own services (the program's set-up, through TestApp), with
// what it emits recorded.
struct Harness
{
    std::shared_ptr<TempDb> tempDb;
    std::shared_ptr<SharedPreferenceHelper> preferences;
    std::shared_ptr<SplashBloc> bloc;
    QList<SplashState> states;
    QStringList effects; // the one-off effects, in order

    explicit Harness(TestApp &app)
        : tempDb(app.get<TempDb>()), preferences(app.get<SharedPreferenceHelper>()), m_app(app)
    {
    }

    // A new bloc, made as the set-up makes the program's own.
    void makeBloc()
    {
        watch(std::make_shared<SplashBloc>(m_app.get<AppRepository>(), m_app.get<VideoRepository>(),
                                           m_app.get<UrlRepository>(), m_app.get<UserRepository>(), tempDb));
    }

    // The program's own bloc, which the splash page shows.
    void useAppBloc() { watch(m_app.get<SplashBloc>()); }

    // Records what that bloc emits from now on, until the harness goes or watches another.
    void watch(std::shared_ptr<SplashBloc> watched)
    {
        bloc = std::move(watched);
        m_listening = std::make_unique<QObject>();
        QObject::connect(bloc.get(), &BlocBase::stateChanged, m_listening.get(), [this] { states.append(bloc->state()); });
        QObject::connect(bloc.get(), &BlocBase::effect, m_listening.get(),
                         [this](const BlocEffect &e) { effects.append(nameOf(e)); });
    }

    // "main", "update", "installer <path>", "failed <message>"; anything else "other".
    static QString nameOf(const BlocEffect &e)
    {
        if (e.kind == BlocEffectKinds::Navigate && e.route == RoutePath::kMain)
            return QStringLiteral("main");
        if (e.kind == BlocEffectKinds::Done)
            return QStringLiteral("update");
        if (e.kind == BlocEffectKinds::OpenAddress)
            return QStringLiteral("installer ") + e.text;
        if (e.kind == BlocEffectKinds::Message && e.isError)
            return QStringLiteral("failed ") + e.text;
        return QStringLiteral("other");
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

private:
    TestApp &m_app;
    // Ends the recording with the harness: the program's bloc outlives it.
    std::unique_ptr<QObject> m_listening;
};

