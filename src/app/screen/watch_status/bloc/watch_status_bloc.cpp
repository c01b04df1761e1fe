/*
 * Loads one watch-status shelf at a time through the paged list base. The chosen shelf is kept in
 * m_filter, which every page fetch and every deletion reads at the moment it starts. A load or a
 * tab change first restarts the base and publishes a loading state tagged with the shelf, then
 * awaits the first page.
 */
#include "screen/watch_status/bloc/watch_status_bloc.h"

#include "repository/user_repository.h"

Q_LOGGING_CATEGORY(lcWatchStatus, "zelmora.watch_status")

namespace {

std::optional<WatchStatusFilter> filterOf(int index)
{
    // Accepts only 0 to 2, the shelves' indexes. Other numbers, such as -1 from loadShelf, become
    // none: a load then keeps the current shelf, and a tab change is ignored.
    if (index < int(WatchStatusFilter::notWatched) || index > int(WatchStatusFilter::watched))
        return std::nullopt;
    return WatchStatusFilter(index);
}

} // namespace

WatchStatusBloc::WatchStatusBloc(std::shared_ptr<UserRepository> users, QObject *parent)
    : PagedListBloc(kRules, lcWatchStatus(), parent), m_users(std::move(users))
{
    startsOver<WatchStatusLoadEvent, WatchStatusSelectFilterEvent>();
}

void WatchStatusBloc::loadShelf(int filter)
{
    add(WatchStatusLoadEvent{filterOf(filter)});
}

void WatchStatusBloc::selectFilter(int filter)
{
    const auto chosen = filterOf(filter);
    // The shelf already shown is not asked again; no event is added, since a new shelf ends the
    // requests of the one it replaces (a deletion under way, say).
    if (!chosen || (*chosen == m_filter && state().isSuccess()))
        return;
    add(WatchStatusSelectFilterEvent{*chosen});
}

void WatchStatusBloc::dispatch(WatchStatusEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

// A plain paged load reloads the selected shelf through the same path as the shelf events.
BlocTask<> WatchStatusBloc::on(PagedListLoad)
{
    return loadSelected();
}

BlocTask<> WatchStatusBloc::on(WatchStatusLoadEvent event)
{
    if (event.filter)
        m_filter = *event.filter;
    return loadSelected();
}

BlocTask<> WatchStatusBloc::on(WatchStatusSelectFilterEvent event)
{
    m_filter = event.filter;
    return loadSelected();
}

BlocTask<> WatchStatusBloc::loadSelected()
{
    restart(false);
    WatchStatusState loading = withCommon(PagedListState::loading());
    loading.filter = m_filter;
    publish(std::move(loading));
    BlocTask<> first = fetch(true);
    co_await first;
}

QCoro::Task<DataState<QList<Post>>> WatchStatusBloc::fetchPage(int page)
{
    return m_users->getWatchStatusPosts(apiValue(m_filter), page);
}

QCoro::Task<DataState<>> WatchStatusBloc::deleteEntry(qint64 id)
{
    // The shelf of the moment the deletion began.
    return m_users->deleteWatchStatusPost(apiValue(m_filter), id);
}
