#pragma once

#include "core/bloc_effect.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/home/home_routes.h"
#include "support/manual_ui_timers.h"
#include "support/run_handler.h"
#include "support/test_app.h"

#include <QList>
#include <QStringList>

#include <memory>

// An AuthBloc over the application's own UserRepository (the program's set-up, through TestApp);
// records every state, every one-off effect and every sign-in (in place of going to the main page).
struct AuthHarness
{
    // The resend countdown runs on this clock, moved by the test.
    std::shared_ptr<ManualUiTimers> clock = ManualUiTimers::install();
    std::shared_ptr<TempDb> tempDb;
    std::shared_ptr<SharedPreferenceHelper> preferences;
    std::shared_ptr<UserRepository> users;
    std::unique_ptr<AuthBloc> bloc;
    QList<AuthState> states;
    QStringList effects; // the one-off effects and sign-ins, in order
    int signedIn = 0;

    explicit AuthHarness(TestApp &app)
        : tempDb(app.get<TempDb>()), preferences(app.get<SharedPreferenceHelper>()), users(app.get<UserRepository>())
    {
        bloc = std::make_unique<AuthBloc>(users);
        QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [this] { states.append(bloc->state()); });
        QObject::connect(bloc.get(), &BlocBase::effect, bloc.get(), [this](const BlocEffect &e) {
            if (e.kind == BlocEffectKinds::Message)
                effects.append((e.isError ? QStringLiteral("failed ") : QStringLiteral("message ")) + e.text);
            else if (e.kind == BlocEffectKinds::Done)
                effects.append(e.text.isEmpty() ? QStringLiteral("submitted") : QStringLiteral("reset sent ") + e.text);
            else if (e.kind == BlocEffectKinds::Navigate && e.route == RoutePath::kMain) {
                ++signedIn;
                effects.append(QStringLiteral("signed in"));
            } else
                effects.append(QStringLiteral("other"));
        });
    }

    ~AuthHarness() { UiTimerSource::setCurrent(nullptr); }

    // The effects other than the fields letting the focus go.
    QStringList outcomes() const
    {
        QStringList out = effects;
        out.removeAll(QStringLiteral("submitted"));
        return out;
    }

    // Runs the event's handler to its end.
    template <typename Event>
    void send(Event event)
    {
        runHandler(*bloc, std::move(event));
    }

    // "Loading", "Error: text", "OtpSent: number", … one entry per emitted state.
    QStringList described() const
    {
        QStringList out;
        for (const AuthState &s : states) {
            switch (s.kind) {
            case AuthState::Kind::Initial: out << QStringLiteral("Initial"); break;
            case AuthState::Kind::Loading: out << QStringLiteral("Loading"); break;
            case AuthState::Kind::Success: out << QStringLiteral("Success"); break;
            case AuthState::Kind::Error: out << QStringLiteral("Error: ") + s.message; break;
            case AuthState::Kind::OtpSent: out << QStringLiteral("OtpSent: ") + s.phone; break;
            case AuthState::Kind::DeviceLimit:
                out << QStringLiteral("DeviceLimit: %1").arg(s.devices.size());
                break;
            case AuthState::Kind::DeviceDeleted: out << QStringLiteral("DeviceDeleted"); break;
            case AuthState::Kind::ForgotPasswordSent: out << QStringLiteral("ForgotPasswordSent: ") + s.message; break;
            }
        }
        return out;
    }
};
