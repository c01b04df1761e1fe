#pragma once

#include "core/paged_list_bloc.h"
#include "data/local/post_type.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

// The archive's filter choice as the filter bar shows it.
struct TaxonomyPostsFiltersView
{
    std::optional<PostType> postType; // none: every kind
    int genreId = 0;                  // 0: every genre
    QString orderBy;                  // empty: the service's order
    int imdb = 0;                     // minimum rating, 0: any
    bool lockGenre = false;           // a genre's archive: its genre cannot be changed

    bool operator==(const TaxonomyPostsFiltersView &) const = default;
};

// The archive's state: the paged list's, with the filter snapshot of the moment it was emitted.
class TaxonomyPostsState : public PagedListState
{
    Q_GADGET
    QML_VALUE_TYPE(taxonomyPostsState)
    // PostType as an int (movie 0, series 1, animation 2, anime 3); -1 for every kind.
    Q_PROPERTY(int postType READ postTypeIndex)
    Q_PROPERTY(int genreId READ genreId)
    Q_PROPERTY(QString orderBy READ orderBy)
    Q_PROPERTY(int imdb READ imdb)
    Q_PROPERTY(bool lockGenre READ lockGenre)

public:
    TaxonomyPostsFiltersView filters;

    int postTypeIndex() const { return filters.postType ? int(*filters.postType) : -1; }
    int genreId() const { return filters.genreId; }
    QString orderBy() const { return filters.orderBy; }
    int imdb() const { return filters.imdb; }
    bool lockGenre() const { return filters.lockGenre; }
};

Q_DECLARE_METATYPE(TaxonomyPostsState)
