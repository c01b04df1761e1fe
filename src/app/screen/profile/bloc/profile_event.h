#pragma once

#include <QString>

#include <variant>

// The seven playback preferences the account page sets, each named as its field of ProfileState
// and its stored key.
enum class ProfilePlaybackSetting {
    videoSpeed,
    defaultPlaybackQuality,
    subtitleSize,
    subtitleFont,
    subtitleBgColor,
    subtitleTextColor,
    subtitleMargin,
};

struct ProfileLoadEvent
{
};
struct ProfileLogoutEvent
{
};
// position: from 0 in the loaded device list; -1 for every device.
struct ProfileDeleteDeviceEvent
{
    int position = 0;
};
// Already trimmed by the page.
struct ProfileEditEvent
{
    QString firstName;
    QString lastName;
    QString nickname;
    QString email;
    QString city;
    QString phone;
    QString description;
};
struct ProfileUpdateAvatarEvent
{
    QString path;
};
struct ProfileUpdatePasswordEvent
{
    QString current;
    QString password;
    QString confirmation;
};
struct ProfileUpdatePlaybackSettingEvent
{
    ProfilePlaybackSetting setting = ProfilePlaybackSetting::videoSpeed;
    int value = 0;
};
struct ProfileUpdateDownloadDirectoryEvent
{
    QString path;
};
struct ProfileUpdateMaxConcurrentDownloadsEvent
{
    int value = 0;
};
struct ProfileTvRemoteLoginEvent
{
    QString code;
};

using ProfileEvent =
    std::variant<ProfileLoadEvent, ProfileLogoutEvent, ProfileDeleteDeviceEvent, ProfileEditEvent,
                 ProfileUpdateAvatarEvent, ProfileUpdatePasswordEvent, ProfileUpdatePlaybackSettingEvent,
                 ProfileUpdateDownloadDirectoryEvent, ProfileUpdateMaxConcurrentDownloadsEvent,
                 ProfileTvRemoteLoginEvent>;
