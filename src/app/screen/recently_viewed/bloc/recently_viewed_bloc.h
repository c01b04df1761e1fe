#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/user/play_status.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoRepository;

using RecentlyViewedLoadEvent = PagedListLoad;
using RecentlyViewedLoadMoreEvent = PagedListLoadMore;
using RecentlyViewedDeleteEvent = PagedListDelete;
using RecentlyViewedClearAllEvent = PagedListClearAll;

// The user's viewing history in the service's order, page by page (a page of fewer than 20 is the
// last); an entry is removed by its title's id, and the whole history with one request.
class RecentlyViewedBloc : public PagedListBloc<PlayStatus>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{20, PagedTrigger::OnScroll, true, true};

    explicit RecentlyViewedBloc(std::shared_ptr<VideoRepository> videos, QObject *parent = nullptr);

    static QString clearedText();
    // The card's line under the title: empty, the text as sent when it already says "باقی", else
    // the text followed by " باقی مانده".
    Q_INVOKABLE static QString remainingLabel(const QString &remainingTime);
    // Columns of the grid for the width it has.
    Q_INVOKABLE static int columnsFor(qreal width);

protected:
    QCoro::Task<DataState<QList<PlayStatus>>> fetchPage(int page) override;
    QCoro::Task<DataState<>> deleteEntry(qint64 id) override;
    BlocTask<PagedClearOutcome> clearEntries() override;

private:
    std::shared_ptr<VideoRepository> m_videos;
};
