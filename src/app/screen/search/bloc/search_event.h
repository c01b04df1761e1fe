#pragma once

#include "core/paged_list_bloc.h"
#include "core/route_extras.h"

#include <variant>

struct SearchResetEvent {};
// The typed text; the bloc trims it.
struct SearchQueryEvent { QString text; };
// The field's text (may be empty) and the filters.
struct SearchFiltersSubmitEvent
{
    QString text;
    RouteExtras::SearchFilters filters;
};
struct SearchOrderChangedEvent { QString orderBy; };
using SearchLoadMoreEvent = PagedListLoadMore;

using SearchEvent = std::variant<PagedListLoad, PagedListLoadMore, PagedListDelete, PagedListClearAll,
                                 SearchResetEvent, SearchQueryEvent, SearchFiltersSubmitEvent,
                                 SearchOrderChangedEvent>;
