/*
 * Supplies the default-quality labels and, for a chosen index, the order in which heights are
 * tried.
 */
#include "data/remote/model/videos/playback_quality_prefs.h"

QStringList PlaybackQualityPrefs::options()
{
    return {QStringLiteral("720"), QStringLiteral("1080"), QStringLiteral("480"),
            QStringLiteral("همه")};
}

QStringList PlaybackQualityPrefs::priorityHeights(int preference)
{
    QStringList heights{QStringLiteral("720"), QStringLiteral("1080"), QStringLiteral("480")};
    if (preference < 0 || preference > 2)
        return heights;
    // The chosen height moves to the front. For example, index 1 gives 1080, 720, 480.
    const QString first = options().at(preference);
    heights.removeOne(first);
    heights.prepend(first);
    return heights;
}
