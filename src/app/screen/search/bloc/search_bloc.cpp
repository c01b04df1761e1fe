/*
 * Drives search on top of the paged list. A query, a filter submit or an order change sets the
 * search's terms and starts over from page one, a reset empties everything, and load-more only
 * pages a search that has terms. Each request carries a cancel token kept in m_token, and a new
 * first page cancels the one before.
 */
#include "screen/search/bloc/search_bloc.h"

#include "repository/video_repository.h"
#include "utils/cancel_token.h"

Q_LOGGING_CATEGORY(lcSearch, "zelmora.search")

namespace {

// Copies the route's filters field by field into the repository's type; network is not carried
// over.
AdvancedSearchFilters sent(const RouteExtras::SearchFilters &f)
{
    AdvancedSearchFilters out;
    out.type = f.type;
    out.genreId = f.genreId;
    out.imdb = f.imdb;
    out.orderBy = f.orderBy;
    out.country = f.country;
    out.language = f.language;
    out.ageRate = f.ageRate;
    out.actor = f.actor;
    out.director = f.director;
    out.isDubbed = f.isDubbed;
    out.yearFrom = f.yearFrom;
    out.yearTo = f.yearTo;
    return out;
}

} // namespace

SearchBloc::SearchBloc(std::shared_ptr<VideoRepository> videos, QObject *parent)
    : PagedListBloc(kRules, lcSearch(), parent), m_videos(std::move(videos))
{
    // Registers these four events with the base's start-over policy, which the reset handler
    // relies on to end a handler still waiting for its page.
    startsOver<SearchResetEvent, SearchQueryEvent, SearchFiltersSubmitEvent, SearchOrderChangedEvent>();
}

void SearchBloc::close()
{
    // Closed first: the cancelled request may answer at once, and that answer must find the bloc shut.
    PagedListBloc::close();
    cancelInFlight();
}

void SearchBloc::dispatch(SearchEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

bool SearchBloc::searchable() const
{
    // For example, the query "a" with no filter mode is not searchable, but an empty query in
    // filter mode is.
    return m_query.size() >= kMinQueryLength || m_filterMode;
}

void SearchBloc::cancelInFlight()
{
    // Dropping the token after cancelling makes a second call do nothing.
    if (m_token) {
        m_token->cancel();
        m_token.reset();
    }
}

void SearchBloc::on(SearchResetEvent)
{
    // The reset's policy has ended the handler waiting for the request, so the cancelled request
    // may answer at once: its answer is dropped.
    restart(false);
    cancelInFlight();
    m_query.clear();
    m_filterMode = false;
    publish(withCommon(PagedListState{}));
}

BlocTask<> SearchBloc::on(SearchQueryEvent event)
{
    const QString text = event.text.trimmed();
    // Typing leaves filter mode, and a text under two characters, such as "a", resets instead of
    // searching.
    m_filterMode = false;
    if (text.size() < kMinQueryLength) {
        on(SearchResetEvent{});
        co_return;
    }
    m_query = text;
    BlocTask<> searching = startOver();
    co_await searching;
}

BlocTask<> SearchBloc::on(SearchFiltersSubmitEvent event)
{
    m_filters = event.filters;
    // Network is zeroed on every submit, whatever the submitted filters held.
    m_filters.network = 0;
    m_query = event.text.trimmed();
    m_filterMode = true;
    BlocTask<> searching = startOver();
    co_await searching;
}

BlocTask<> SearchBloc::on(SearchOrderChangedEvent event)
{
    m_filters.orderBy = event.orderBy;
    if (!searchable())
        co_return; // the key waits for the next search
    BlocTask<> searching = startOver();
    co_await searching;
}

BlocTask<> SearchBloc::on(PagedListLoadMore event)
{
    // Without terms, load-more does nothing, so a reset list never asks for page 2.
    if (!searchable())
        co_return;
    BlocTask<> more = PagedListBloc::on(event);
    co_await more;
}

QCoro::Task<DataState<QList<Post>>> SearchBloc::fetchPage(int page)
{
    // Only a first page cancels the earlier request; later pages replace m_token without
    // cancelling, and the older token is simply let go.
    if (page == 1)
        cancelInFlight();
    m_token = CancelToken::create();
    return m_videos->search(m_query, m_token, page, sent(m_filters));
}
