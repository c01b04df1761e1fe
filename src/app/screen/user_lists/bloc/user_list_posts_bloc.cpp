/*
 * Feeds the paged list base with one personal list's titles. For each page the base asks for, it
 * queries the video repository with the list id fixed at construction.
 */
#include "screen/user_lists/bloc/user_list_posts_bloc.h"

#include "repository/video_repository.h"

Q_LOGGING_CATEGORY(lcUserListPosts, "zelmora.user_list_posts")

UserListPostsBloc::UserListPostsBloc(std::shared_ptr<VideoRepository> videos, qint64 listId, QObject *parent)
    : PagedListBloc(kRules, lcUserListPosts(), parent), m_videos(std::move(videos)),
      m_listId(listId)
{
}

QCoro::Task<DataState<QList<Post>>> UserListPostsBloc::fetchPage(int page)
{
    return m_videos->getListPosts(m_listId, page);
}
