#pragma once

#include <QMetaType>
#include <QString>

// The watch-status shelves, in tab order.
enum class WatchStatusFilter { notWatched, watching, watched };

// The shelf's word in the shelf endpoints' paths and in a saved watch status.
inline QString apiValue(WatchStatusFilter filter)
{
    switch (filter) {
    case WatchStatusFilter::notWatched:
        return QStringLiteral("not_watched");
    case WatchStatusFilter::watching:
        return QStringLiteral("watching");
    case WatchStatusFilter::watched:
        return QStringLiteral("watched");
    }
    return QStringLiteral("not_watched");
}

Q_DECLARE_METATYPE(WatchStatusFilter)
