#pragma once

#include "core/paged_list_bloc.h"
#include "data/local/post_type.h"

#include <optional>
#include <variant>

using TaxonomyPostsLoadEvent = PagedListLoad;
using TaxonomyPostsLoadMoreEvent = PagedListLoadMore;

// A choice in the filter bar: the whole new choice; the first page is fetched again.
struct TaxonomyPostsFiltersChangedEvent
{
    std::optional<PostType> postType;
    int genreId = 0;
    QString orderBy;
    int imdb = 0;
};

using TaxonomyPostsEvent = std::variant<PagedListLoad, PagedListLoadMore, PagedListDelete, PagedListClearAll,
                                        TaxonomyPostsFiltersChangedEvent>;
