#pragma once

#include "core/paged_list_bloc.h"
#include "screen/watch_status/bloc/watch_status_filter.h"

#include <QtQml/qqmlregistration.h>

// The shelves' state: the paged list's, with the shelf it belongs to (notWatched until the first
// Load).
class WatchStatusState : public PagedListState
{
    Q_GADGET
    QML_VALUE_TYPE(watchStatusState)
    // WatchStatusFilter as its index.
    Q_PROPERTY(int filter READ filterIndex)

public:
    WatchStatusFilter filter = WatchStatusFilter::notWatched;

    int filterIndex() const { return int(filter); }
};

Q_DECLARE_METATYPE(WatchStatusState)
