/*
 * Registers the three personal-list routes and the factories of their blocs. Each route builder
 * turns the navigation argument into a page, a title and a bloc maker. A bloc maker asks the
 * service locator, which addBlocs fills, and returns no bloc when that type has no factory there.
 * The editor takes its mode and list from the argument, the titles page needs a list record, and
 * the lists overview needs nothing.
 */
#include "core/route_extras.h"
#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/user_lists/bloc/user_list_editor_args.h"
#include "screen/user_lists/user_lists_routes.h"

namespace screens::user_lists {

ScreenRegistration registration()
{
    ScreenRegistration screen;
    // "/user-lists": UserListsScreen with a new UserListsBloc.
    screen.routes.push_back({RoutePath::kUserLists, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithNewBloc<UserListsBloc>(QStringLiteral("user_lists/UserListsScreen.qml"),
                                                                       RoutePath::kUserLists);
                             }});
    // "/user-list-items": UserListEditorScreen with a new UserListEditorBloc(record); an argument that
    // is no record opens the editor for a new list.
    screen.routes.push_back(
        {RoutePath::kUserListItems, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
             // Any argument that fromExtra cannot read, including an empty one, opens the editor
             // as a create.
             const UserListEditorArgs args = UserListEditorArgs::fromExtra(extra).value_or(UserListEditorArgs::create());
             return RouteBuild{screenPage(QStringLiteral("user_lists/UserListEditorScreen.qml")), RoutePath::kUserListItems,
                               QVariant::fromValue(args),
                               [args]() -> std::unique_ptr<BlocBase> {
                                   // A null result stands for no bloc when addBlocs has not
                                   // registered the editor's factory.
                                   if (!locator().isRegistered<UserListEditorBloc>())
                                       return nullptr;
                                   return locator().create<UserListEditorBloc, UserListEditorArgs>(args);
                               },
                               {}};
         }});
    // "/user-list-posts": UserListPostsScreen(record.title) with a new UserListPostsBloc(record.listId).
    screen.routes.push_back(
        {RoutePath::kUserListPosts, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
             const auto record = RouteExtras::userListPosts(extra);
             // Without a record there is no list id, so a placeholder page opens instead.
             if (!record)
                 return placeholderRoute(QString::fromUtf8("لیست"));
             // Only the id goes into the maker; the title is used right away as the page title.
             const qint64 listId = record->listId;
             return RouteBuild{screenPage(QStringLiteral("user_lists/UserListPostsScreen.qml")), record->title,
                               QVariant::fromValue(*record),
                               [listId]() -> std::unique_ptr<BlocBase> {
                                   if (!locator().isRegistered<UserListPostsBloc>())
                                       return nullptr;
                                   return locator().create<UserListPostsBloc, qint64>(listId);
                               },
                               {}};
         }});
    // Each factory fetches the shared repositories when a bloc is created, not when the factory is
    // registered.
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<UserListsBloc>([]() {
            return std::make_unique<UserListsBloc>(locator().getShared<UserRepository>(),
                                                   locator().getShared<VideoRepository>());
        });
        l.registerFactoryParam<UserListPostsBloc, qint64>([](qint64 listId) {
            return std::make_unique<UserListPostsBloc>(locator().getShared<VideoRepository>(), listId);
        });
        // The editor also takes the temporary database, and the route's args are moved into it.
        l.registerFactoryParam<UserListEditorBloc, UserListEditorArgs>([](UserListEditorArgs args) {
            return std::make_unique<UserListEditorBloc>(locator().getShared<UserRepository>(),
                                                        locator().getShared<VideoRepository>(),
                                                        locator().getShared<TempDb>(), std::move(args));
        });
    };
    return screen;
}

} // namespace screens::user_lists
