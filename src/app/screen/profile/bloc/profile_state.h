#pragma once

#include "data/remote/model/user/dashboard.h"
#include "screen/profile/bloc/profile_event.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The account page's state, read whole by the view as `bloc.state`. It always holds the latest
// loaded data: the load's steps and the actions' results are applied to it as they arrive, so an
// action never throws away a step of the load, nor the load an action's result. The titles being
// watched and the devices are the bloc's list models. One-shot messages and the sign-out are the
// bloc's signals, not states.
struct ProfileState
{
    Q_GADGET
    QML_VALUE_TYPE(profileState)
    Q_PROPERTY(bool isInitial READ isInitial)
    // The page is drawn (also while signing out and after a failed summary).
    Q_PROPERTY(bool showsPage READ showsPage)
    // The retry view: a sign-out failed, or the stored values could not be read.
    Q_PROPERTY(bool showsRetry READ showsRetry)
    // The loading dialog is up: an action waits for the service, or the sign-out runs.
    Q_PROPERTY(bool isBusy READ isBusy)
    // The summary could not be had: the page says so and offers a retry; everything else works.
    Q_PROPERTY(bool isSummaryFailed READ isSummaryFailed)
    Q_PROPERTY(QString summaryError MEMBER summaryError)
    Q_PROPERTY(bool hasDashboard READ hasDashboard)
    Q_PROPERTY(Dashboard dashboard READ dashboardOrEmpty)
    Q_PROPERTY(bool isDashboardLoading MEMBER isDashboardLoading)
    Q_PROPERTY(bool isPlayStatusLoading MEMBER isPlayStatusLoading)
    Q_PROPERTY(bool isDevicesLoading MEMBER isDevicesLoading)
    Q_PROPERTY(int videoSpeed MEMBER videoSpeed)
    Q_PROPERTY(int defaultPlaybackQuality MEMBER defaultPlaybackQuality)
    Q_PROPERTY(int subtitleSize MEMBER subtitleSize)
    Q_PROPERTY(int subtitleFont MEMBER subtitleFont)
    Q_PROPERTY(int subtitleBgColor MEMBER subtitleBgColor)
    Q_PROPERTY(int subtitleTextColor MEMBER subtitleTextColor)
    Q_PROPERTY(int subtitleMargin MEMBER subtitleMargin)
    Q_PROPERTY(QString downloadDirectory MEMBER downloadDirectory)
    Q_PROPERTY(int maxConcurrentDownloads MEMBER maxConcurrentDownloads)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString firstName MEMBER firstName)
    Q_PROPERTY(QString lastName MEMBER lastName)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString displayName READ displayName)

public:
    enum class Kind {
        Initial,       // before the stored values are read
        Loaded,        // the page; actions are taken
        SummaryFailed, // the summary could not be had: the page stays with a retry, actions are taken
        Failed,        // the retry view
        LoggingOut,
        LoggedOut,
    };

    Kind kind = Kind::Initial;
    bool busy = false;

    std::optional<Dashboard> dashboard;
    QString summaryError; // why the summary could not be had
    bool isDashboardLoading = true;
    bool isPlayStatusLoading = true;
    bool isDevicesLoading = true;
    int videoSpeed = 1;
    int defaultPlaybackQuality = 3;
    int subtitleSize = 30;
    int subtitleFont = 1;
    int subtitleBgColor = 2;
    int subtitleTextColor = 0;
    int subtitleMargin = 69;
    QString downloadDirectory;
    int maxConcurrentDownloads = 2;
    QString username;
    QString email;
    QString phone;
    QString nickname;
    QString firstName;
    QString lastName;
    QString city;
    QString description;

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoaded() const { return kind == Kind::Loaded; }
    bool isSummaryFailed() const { return kind == Kind::SummaryFailed; }
    bool showsPage() const
    {
        return kind == Kind::Loaded || kind == Kind::SummaryFailed || kind == Kind::LoggingOut
               || kind == Kind::LoggedOut;
    }
    bool showsRetry() const { return kind == Kind::Failed; }
    bool isBusy() const { return busy || kind == Kind::LoggingOut; }
    bool hasDashboard() const { return dashboard.has_value(); }
    Dashboard dashboardOrEmpty() const { return dashboard.value_or(Dashboard{}); }

    // First and last name, each trimmed and joined by a space, when not empty; else the trimmed
    // nickname when not empty; else the user name as stored.
    QString displayName() const;

    int playbackValue(ProfilePlaybackSetting setting) const;
    void setPlaybackValue(ProfilePlaybackSetting setting, int value);
};
