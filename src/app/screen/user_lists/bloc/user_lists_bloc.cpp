/*
 * Supplies the personal lists' pages to the paged list base, the route arguments the lists screen
 * navigates with, and the deletion of a list. Before a page is shown, completePage starts a fetch
 * of the first page of titles for each list that needs thumbnails. It awaits them in page order
 * and puts the pictures of each successful answer into its list. A failed fetch leaves its list as
 * it was.
 */
#include "screen/user_lists/bloc/user_lists_bloc.h"

#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "core/route_extras.h"
#include "screen/user_lists/bloc/user_list_editor_args.h"

#include <vector>

Q_LOGGING_CATEGORY(lcUserLists, "zelmora.user_lists")

UserListsBloc::UserListsBloc(std::shared_ptr<UserRepository> users, std::shared_ptr<VideoRepository> videos,
                             QObject *parent)
    : PagedListBloc(kRules, lcUserLists(), parent), m_users(std::move(users)),
      m_videos(std::move(videos))
{
}

QString UserListsBloc::deletedText()
{
    return QString::fromUtf8("لیست حذف شد");
}

QVariant UserListsBloc::postsArgs(const UserList &list)
{
    // An untitled list still gets a page heading.
    const QString title = list.title.isEmpty() ? QString::fromUtf8("لیست من") : list.title;
    return QVariant::fromValue(RouteExtras::UserListPosts{list.id, title});
}

QVariant UserListsBloc::editArgs(const UserList &list)
{
    return QVariant::fromValue(UserListEditorArgs::edit(list));
}

QVariant UserListsBloc::createArgs()
{
    return QVariant::fromValue(UserListEditorArgs::create());
}

UserList UserListsBloc::withPictures(const UserList &list, const QList<Post> &titles)
{
    if (titles.isEmpty())
        return list;
    QStringList pictures;
    for (const Post &post : titles) {
        // Each title contributes its thumbnail, else its background thumbnail, else nothing.
        const QString picture = post.thumbnail.isEmpty() ? post.bgThumbnail : post.thumbnail;
        if (!picture.isEmpty())
            pictures.append(picture);
    }
    if (pictures.isEmpty())
        return list;
    const Post &last = titles.last();
    // The background comes from the last title, with the preference reversed.
    const QString background = last.bgThumbnail.isEmpty() ? last.thumbnail : last.bgThumbnail;
    // Keeps only the last three pictures: with five pictures, mid(2) keeps the third to fifth;
    // with two, max gives 0 and both stay.
    return list.copyWith(pictures.mid(std::max<qsizetype>(0, pictures.size() - 3)), background);
}

QCoro::Task<DataState<QList<UserList>>> UserListsBloc::fetchPage(int page)
{
    return m_users->getUserLists(page);
}

QCoro::Task<DataState<>> UserListsBloc::deleteEntry(qint64 id)
{
    return m_users->deleteList(id);
}

BlocTask<QList<UserList>> UserListsBloc::completePage(QList<UserList> page)
{
    // Every request starts before the first is awaited.
    std::vector<std::optional<QCoro::Task<DataState<QList<Post>>>>> requests;
    requests.reserve(size_t(page.size()));
    for (const UserList &list : std::as_const(page)) {
        if (list.needsThumbnailFetch())
            requests.emplace_back(m_videos->getListPosts(list.id, 1));
        else
            requests.emplace_back(std::nullopt);
    }
    // Awaiting by index keeps each answer paired with the list at the same position in the page.
    for (qsizetype i = 0; i < page.size(); ++i) {
        auto &request = requests[size_t(i)];
        if (!request)
            continue;
        QCoro::Task<DataState<QList<Post>>> pending = std::move(*request);
        const DataState<QList<Post>> titles = co_await pending;
        if (titles.isSuccess())
            page[i] = withPictures(page[i], titles.data.value_or(QList<Post>{}));
    }
    co_return page;
}
