#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/videos/post.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoRepository;

using WatchlistLoadEvent = PagedListLoad;
using WatchlistLoadMoreEvent = PagedListLoadMore;
using WatchlistDeleteEvent = PagedListDelete;
using WatchlistClearAllEvent = PagedListClearAll;

// The user's watch list, page by page; a later page adds only titles not shown yet. Titles are
// removed one at a time; the service has no request that empties the list, so clearing removes the
// titles of the first page, one by one, pass after pass, until that page comes back empty.
class WatchlistBloc : public PagedListBloc<Post>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{0, PagedTrigger::NearEndWhenIdle, true, true};

    explicit WatchlistBloc(std::shared_ptr<VideoRepository> videos, QObject *parent = nullptr);

    static QString clearedText();
    // A clear-all that found the service listing only titles it had removed already.
    static QString clearStalledText();

protected:
    QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override;
    QCoro::Task<DataState<>> deleteEntry(qint64 id) override;
    BlocTask<PagedClearOutcome> clearEntries() override;

private:
    std::shared_ptr<VideoRepository> m_videos;
};
