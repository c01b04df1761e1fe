#pragma once

#include "core/paged_list_bloc.h"
#include "core/route_extras.h"
#include "data/remote/model/videos/post.h"
#include "screen/categories/bloc/taxonomy_posts_event.h"
#include "screen/categories/bloc/taxonomy_posts_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoRepository;

// The archive of one taxonomy term ("/archive/<taxonomy>/<id>") or of title kinds under fixed
// conditions ("/archive/<kinds>"), page by page, under the filter bar's choice. A later page is
// appended as received and ends the paging when every title in it was shown already.
class TaxonomyPostsBloc : public PagedListBloc<Post, TaxonomyPostsState, TaxonomyPostsEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(TaxonomyPostsState state READ state NOTIFY stateChanged)

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{0, PagedTrigger::NearEnd};

    TaxonomyPostsBloc(std::shared_ptr<VideoRepository> videos, RouteExtras::TaxonomyPostsArgs args,
                      QObject *parent = nullptr);

    const RouteExtras::TaxonomyPostsArgs &args() const { return m_args; }

    // The filter bar's choice; postType -1 for every kind.
    Q_INVOKABLE void changeFilters(int postType, int genreId, const QString &orderBy, int imdb);

    // What the view shows: the snapshot of the choice now.
    TaxonomyPostsFiltersView filtersView() const;

protected:
    void dispatch(TaxonomyPostsEvent event) override;
    QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override;

    using PagedListBloc::on;
    BlocTask<> on(PagedListLoad);
    BlocTask<> on(TaxonomyPostsFiltersChangedEvent event);

private:
    bool lockGenre() const;
    int effectiveGenreId() const;
    QString archiveType() const;

    std::shared_ptr<VideoRepository> m_videos;
    RouteExtras::TaxonomyPostsArgs m_args;
    std::optional<PostType> m_postType;
    int m_genreId = 0;
    int m_imdb = 0;
    QString m_orderBy;
};
