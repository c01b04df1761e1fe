#pragma once

#include <QStringList>

// The default-quality setting: the labels the user picks from and the order of video heights
// the default-quality pick tries for each choice.
class PlaybackQualityPrefs
{
public:
    PlaybackQualityPrefs() = delete;

    // "720", "1080", "480", "همه"; the stored defaultPlaybackQuality is an index into it.
    static QStringList options();

    // Index 0..2 puts that height first, the other two follow in the order 720, 1080, 480; any
    // other index (3 = "all") gives 720, 1080, 480.
    static QStringList priorityHeights(int preference);
};
