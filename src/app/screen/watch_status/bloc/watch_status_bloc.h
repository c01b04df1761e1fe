#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/videos/post.h"
#include "screen/watch_status/bloc/watch_status_event.h"
#include "screen/watch_status/bloc/watch_status_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class UserRepository;

// One watch-status shelf at a time, page by page, with removal of a title from the shelf. A
// deletion or a page that answers after the shelf changed is dropped, so it never lands in the new
// shelf's view.
class WatchStatusBloc : public PagedListBloc<Post, WatchStatusState, WatchStatusEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(WatchStatusState state READ state NOTIFY stateChanged)

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{20, PagedTrigger::OnScroll, true};

    explicit WatchStatusBloc(std::shared_ptr<UserRepository> users, QObject *parent = nullptr);

    WatchStatusFilter selectedFilter() const { return m_filter; }

    // The first load, with the route's shelf (-1: keep the selected one).
    Q_INVOKABLE void loadShelf(int filter);
    Q_INVOKABLE void selectFilter(int filter);

protected:
    void dispatch(WatchStatusEvent event) override;
    QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override;
    QCoro::Task<DataState<>> deleteEntry(qint64 id) override;

    using PagedListBloc::on;
    BlocTask<> on(PagedListLoad);
    BlocTask<> on(WatchStatusLoadEvent event);
    BlocTask<> on(WatchStatusSelectFilterEvent event);

private:
    BlocTask<> loadSelected();

    std::shared_ptr<UserRepository> m_users;
    WatchStatusFilter m_filter = WatchStatusFilter::notWatched;
};
