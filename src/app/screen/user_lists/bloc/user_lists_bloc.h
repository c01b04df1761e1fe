#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/user/user_list.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class UserRepository;
class VideoRepository;

using UserListsLoadEvent = PagedListLoad;
using UserListsLoadMoreEvent = PagedListLoadMore;
using UserListsDeleteEvent = PagedListDelete;

// The user's personal lists, page by page (a page of fewer than 20 is the last). Each page is
// completed with posters before it shows: a list with titles but without pictures gets them from
// the first page of its titles, all lists of the page at once.
class UserListsBloc : public PagedListBloc<UserList>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{20, PagedTrigger::OnScroll, true};

    UserListsBloc(std::shared_ptr<UserRepository> users, std::shared_ptr<VideoRepository> videos,
                  QObject *parent = nullptr);

    static QString deletedText();

    // The route arguments of a list's titles and of the editor.
    Q_INVOKABLE static QVariant postsArgs(const UserList &list);
    Q_INVOKABLE static QVariant editArgs(const UserList &list);
    Q_INVOKABLE static QVariant createArgs();
    // A list completed with the pictures of the first page of its titles; the list unchanged when
    // that page has none.
    static UserList withPictures(const UserList &list, const QList<Post> &titles);

protected:
    QCoro::Task<DataState<QList<UserList>>> fetchPage(int page) override;
    QCoro::Task<DataState<>> deleteEntry(qint64 id) override;
    std::optional<QString> deletedMessage() const override { return deletedText(); }
    BlocTask<QList<UserList>> completePage(QList<UserList> page) override;

private:
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<VideoRepository> m_videos;
};
