/*
 * Loads an archive's posts page by page through the paged-list base. Whether the route record
 * names a taxonomy decides between the taxonomy query and the plain post query. The filter choice
 * lives in the bloc's members, which changeFilters feeds through an event. Each filter change
 * stores the choice and reruns the load, which publishes a loading state carrying the filter
 * snapshot before it fetches the first page. A genre archive keeps its own term as the genre
 * whatever the bar sends.
 */
#include "screen/categories/bloc/taxonomy_posts_bloc.h"

#include "repository/video_repository.h"

Q_LOGGING_CATEGORY(lcTaxonomyPosts, "zelmora.taxonomy_posts")

TaxonomyPostsBloc::TaxonomyPostsBloc(std::shared_ptr<VideoRepository> videos, RouteExtras::TaxonomyPostsArgs args,
                                     QObject *parent)
    : PagedListBloc(kRules, lcTaxonomyPosts(), parent), m_videos(std::move(videos)),
      m_args(std::move(args)), m_orderBy(m_args.orderBy)
{
    startsOver<TaxonomyPostsFiltersChangedEvent>();
}

void TaxonomyPostsBloc::changeFilters(int postType, int genreId, const QString &orderBy, int imdb)
{
    TaxonomyPostsFiltersChangedEvent event;
    // Any index outside the known kinds, such as -1, leaves postType empty, meaning every kind.
    if (postType >= 0 && postType < PostTypes::all().size())
        event.postType = PostType(postType);
    event.genreId = genreId;
    event.orderBy = orderBy;
    event.imdb = imdb;
    add(event);
}

TaxonomyPostsFiltersView TaxonomyPostsBloc::filtersView() const
{
    // In a genre archive the bar shows the route's own id as the genre and marks it locked.
    return {m_postType, lockGenre() ? int(m_args.id) : m_genreId, m_orderBy, m_imdb, lockGenre()};
}

void TaxonomyPostsBloc::dispatch(TaxonomyPostsEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

BlocTask<> TaxonomyPostsBloc::on(PagedListLoad)
{
    restart(false);
    TaxonomyPostsState loading = withCommon(PagedListState::loading());
    loading.filters = filtersView();
    publish(std::move(loading));
    co_await fetch(true);
}

BlocTask<> TaxonomyPostsBloc::on(TaxonomyPostsFiltersChangedEvent event)
{
    m_postType = event.postType;
    // A locked genre keeps its term, and the genre sent by the bar is dropped.
    if (!lockGenre())
        m_genreId = event.genreId;
    m_orderBy = event.orderBy;
    m_imdb = event.imdb;
    BlocTask<> loading = on(PagedListLoad{});
    co_await loading;
}

QCoro::Task<DataState<QList<Post>>> TaxonomyPostsBloc::fetchPage(int page)
{
    if (!m_args.taxonomy.isEmpty()) {
        // The term already selects the genre, so effectiveGenreId sends 0 for genre archives.
        const QString type = m_postType ? PostTypes::archiveType(*m_postType) : QString();
        return m_videos->getPostWithTaxonomy(m_args.taxonomy, m_args.id, effectiveGenreId(), type, m_orderBy, m_imdb,
                                             page);
    }
    return m_videos->getPosts(archiveType(), m_genreId, m_imdb, m_orderBy, m_args.broadcastStatus, m_args.dlboxType,
                              m_args.dubbed, m_args.free, m_args.miniSerial, page);
}

bool TaxonomyPostsBloc::lockGenre() const
{
    return m_args.taxonomy == QLatin1String("genres");
}

int TaxonomyPostsBloc::effectiveGenreId() const
{
    return lockGenre() ? 0 : m_genreId;
}

QString TaxonomyPostsBloc::archiveType() const
{
    if (m_postType) {
        const QString word = PostTypes::archiveType(*m_postType);
        if (!word.isEmpty())
            return word;
    }
    // Fallback order: the chosen kind's archive word, else the route's kinds, else movies.
    return m_args.postTypes.isEmpty() ? QStringLiteral("movies") : m_args.postTypes;
}
