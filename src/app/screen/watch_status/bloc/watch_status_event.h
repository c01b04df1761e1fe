#pragma once

#include "core/paged_list_bloc.h"
#include "screen/watch_status/bloc/watch_status_filter.h"

#include <optional>
#include <variant>

// Loads the first page, of this shelf when one is given (else the selected one).
struct WatchStatusLoadEvent
{
    std::optional<WatchStatusFilter> filter;
};
// A tab: loads that shelf unless it is the one already shown.
struct WatchStatusSelectFilterEvent
{
    WatchStatusFilter filter = WatchStatusFilter::notWatched;
};
using WatchStatusLoadMoreEvent = PagedListLoadMore;
using WatchStatusDeleteEvent = PagedListDelete;

using WatchStatusEvent = std::variant<PagedListLoad, PagedListLoadMore, PagedListDelete, PagedListClearAll,
                                      WatchStatusLoadEvent, WatchStatusSelectFilterEvent>;
