/*
 * Lets the bloc and view read or set one playback preference through its ProfilePlaybackSetting,
 * and works out the name the page shows. playbackValue and setPlaybackValue have the same seven
 * cases, so a new setting needs a field and a case in both switches.
 */
#include "screen/profile/bloc/profile_state.h"

QString ProfileState::displayName() const
{
    // Each part is trimmed before joining and the result is trimmed again. First "" and last
    // "Smith" give " Smith", which becomes "Smith". Both empty give " ", which becomes empty and
    // falls through to the nickname.
    const QString full = QString(firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed()).trimmed();
    if (!full.isEmpty())
        return full;
    const QString nick = nickname.trimmed();
    if (!nick.isEmpty())
        return nick;
    // Returned untrimmed and possibly empty.
    return username;
}

int ProfileState::playbackValue(ProfilePlaybackSetting setting) const
{
    switch (setting) {
    case ProfilePlaybackSetting::videoSpeed:
        return videoSpeed;
    case ProfilePlaybackSetting::defaultPlaybackQuality:
        return defaultPlaybackQuality;
    case ProfilePlaybackSetting::subtitleSize:
        return subtitleSize;
    case ProfilePlaybackSetting::subtitleFont:
        return subtitleFont;
    case ProfilePlaybackSetting::subtitleBgColor:
        return subtitleBgColor;
    case ProfilePlaybackSetting::subtitleTextColor:
        return subtitleTextColor;
    case ProfilePlaybackSetting::subtitleMargin:
        return subtitleMargin;
    }
    // Reached only when setting holds a value outside the seven enumerators, such as one cast from
    // an int; the result is then 0.
    return 0;
}

void ProfileState::setPlaybackValue(ProfilePlaybackSetting setting, int value)
{
    // A setting outside the seven enumerators matches no case and leaves the state unchanged.
    switch (setting) {
    case ProfilePlaybackSetting::videoSpeed:
        videoSpeed = value;
        break;
    case ProfilePlaybackSetting::defaultPlaybackQuality:
        defaultPlaybackQuality = value;
        break;
    case ProfilePlaybackSetting::subtitleSize:
        subtitleSize = value;
        break;
    case ProfilePlaybackSetting::subtitleFont:
        subtitleFont = value;
        break;
    case ProfilePlaybackSetting::subtitleBgColor:
        subtitleBgColor = value;
        break;
    case ProfilePlaybackSetting::subtitleTextColor:
        subtitleTextColor = value;
        break;
    case ProfilePlaybackSetting::subtitleMargin:
        subtitleMargin = value;
        break;
    }
}
