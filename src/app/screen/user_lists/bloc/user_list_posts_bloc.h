#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/videos/post.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoRepository;

using UserListPostsLoadEvent = PagedListLoad;
using UserListPostsLoadMoreEvent = PagedListLoadMore;

// The titles of one personal list, page by page; a later page adds only titles not shown yet.
class UserListPostsBloc : public PagedListBloc<Post>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{0, PagedTrigger::NearEnd};

    UserListPostsBloc(std::shared_ptr<VideoRepository> videos, qint64 listId, QObject *parent = nullptr);

    qint64 listId() const { return m_listId; }

protected:
    QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override;

private:
    std::shared_ptr<VideoRepository> m_videos;
    qint64 m_listId;
};
