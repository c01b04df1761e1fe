#include "main/routes.h"
#include "core/route_paths.h"

#include "core/route_extras.h"
#include "data/remote/model/videos/post.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/categories/bloc/taxonomy_posts_bloc.h"
#include "screen/notifications/bloc/notifications_bloc.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "screen/top250/bloc/top250_bloc.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/user_lists/user_list_editor_args.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_args.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "utils/locator.h"

namespace {

RouteBuild placeholder(const QString &title, QVariant argument = {})
{
    return RouteBuild{routePlaceholderPageSource(), title, std::move(argument), {}, {}};
}

// "/player": only a PlayerArgs plays; its page gets a new PlayerBloc from the locator, closed with
// the page. Anything else shows the placeholder and makes no bloc.
std::optional<RouteBuild> playerRoute(const QString &title, const QVariant &extra)
{
    if (extra.metaType() != QMetaType::fromType<PlayerArgs>())
        return placeholder(title);
    return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/player/PlayerScreen.qml")), title, extra,
                      []() -> std::unique_ptr<BlocBase> { return locator().create<PlayerBloc>(); }, {}};
}

QUrl screen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/") + QLatin1String(file));
}

// "/taxonomy-posts" and "/post-type-archive": TaxonomyPostsScreen titled with the record's title, under
// a new TaxonomyPostsBloc made with the record.
std::optional<RouteBuild> taxonomyRoute(const QVariant &extra)
{
    const auto record = RouteExtras::TaxonomyPostsArgs::fromExtra(extra);
    if (!record)
        return std::nullopt;
    const RouteExtras::TaxonomyPostsArgs args = *record;
    return RouteBuild{screen("categories/TaxonomyPostsScreen.qml"), args.title, QVariant::fromValue(args),
                      [args]() -> std::unique_ptr<BlocBase> {
                          return locator().create<TaxonomyPostsBloc, RouteExtras::TaxonomyPostsArgs>(args);
                      },
                      {}};
}

// A screen whose page gets a new bloc of type B from the locator, closed with the page.
template <typename B>
RouteBuild withNewBloc(const char *file, const QString &title, QVariant argument = {})
{
    return RouteBuild{screen(file), title, std::move(argument),
                      []() -> std::unique_ptr<BlocBase> {
                          if (!locator().isRegistered<B>())
                              return nullptr;
                          return locator().create<B>();
                      },
                      {}};
}

std::optional<RouteBuild> top250Route(RouteExtras::Top250Type type)
{
    return RouteBuild{screen("top250/Top250Screen.qml"), QString(), QVariant::fromValue(type),
                      [type]() -> std::unique_ptr<BlocBase> {
                          return locator().create<Top250Bloc, RouteExtras::Top250Type>(type);
                      },
                      {}};
}

} // namespace

// The router takes its table from here as soon as the library is loaded, before anything asks for it.
[[maybe_unused]] const bool kRouteTableHandedDown = (Router::useRouteTable(&appRoutes), true);

std::vector<RouteDef> appRoutes()
{
    const QString playerTitle = QString::fromUtf8("پخش‌کننده");
    const QString listTitle = QString::fromUtf8("لیست");
    const QString ticketTitle = QString::fromUtf8("جزئیات تیکت");
    const QString detailsTitle = QString::fromUtf8("جزئیات");

    std::vector<RouteDef> routes;
    // Top level, outside the main layout.
    // "/splash": SplashScreen with the locator's SplashBloc, lent (never closed by the route).
    routes.push_back({RoutePath::kSplash, false, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/splash/SplashScreen.qml")),
                                            QString(), {}, {}, []() -> BlocBase * {
                                                if (!locator().isRegistered<SplashBloc>())
                                                    return nullptr;
                                                return &locator().get<SplashBloc>();
                                            }};
                      }});
    // "/auth": AuthScreen with a new AuthBloc.
    routes.push_back({RoutePath::kAuth, false, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/auth/AuthScreen.qml")),
                                            QString(), {},
                                            []() -> std::unique_ptr<BlocBase> {
                                                if (!locator().isRegistered<AuthBloc>())
                                                    return nullptr;
                                                return locator().create<AuthBloc>();
                                            },
                                            {}};
                      }});
    // "/player": PlayerScreen(PlayerArgs) with a new PlayerBloc.
    routes.push_back({RoutePath::kPlayer, false,
                      [playerTitle](const QVariant &extra) { return playerRoute(playerTitle, extra); }});

    // Inside the main layout.
    // "/main": HomeScreen, no container.
    routes.push_back({RoutePath::kMain, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/home/HomeScreen.qml")),
                                            QString(), {}, {}, {}};
                      }});
    // "/search": SearchScreen with a SearchLaunchArgs or none (anything else counts as none), new SearchBloc.
    routes.push_back({RoutePath::kSearch, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                          QVariant launch;
                          if (extra.metaType() == QMetaType::fromType<RouteExtras::SearchLaunchArgs>())
                              launch = extra;
                          return RouteBuild{screen("search/SearchScreen.qml"), QString(), launch,
                                            []() -> std::unique_ptr<BlocBase> { return locator().create<SearchBloc>(); },
                                            {}};
                      }});
    // "/genres-list": CategoriesScreen, no container.
    routes.push_back({RoutePath::kGenresList, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{screen("categories/CategoriesScreen.qml"), QString(), {}, {}, {}};
                      }});
    routes.push_back({RoutePath::kTaxonomyPosts, true,
                      [](const QVariant &extra) { return taxonomyRoute(extra); }});
    // "/subscription": SubscriptionScreen with a new SubscriptionBloc.
    routes.push_back({RoutePath::kSubscription, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{screen("subscription/SubscriptionScreen.qml"), RoutePath::kSubscription, {},
                                            []() -> std::unique_ptr<BlocBase> { return locator().create<SubscriptionBloc>(); },
                                            {}};
                      }});
    // "/profile": ProfileScreen with a new ProfileBloc.
    routes.push_back({RoutePath::kProfile, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{screen("profile/ProfileScreen.qml"), QString(), {},
                                            []() -> std::unique_ptr<BlocBase> {
                                                if (!locator().isRegistered<ProfileBloc>())
                                                    return nullptr;
                                                return locator().create<ProfileBloc>();
                                            },
                                            {}};
                      }});
    // "/watchlist": WatchlistScreen with a new WatchlistBloc.
    routes.push_back({RoutePath::kWatchlist, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return withNewBloc<WatchlistBloc>("watchlist/WatchlistScreen.qml", RoutePath::kWatchlist);
                      }});
    // "/recently-viewed": RecentlyViewedScreen with a new RecentlyViewedBloc.
    routes.push_back({RoutePath::kRecentlyViewed, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return withNewBloc<RecentlyViewedBloc>("recently_viewed/RecentlyViewedScreen.qml",
                                                                 RoutePath::kRecentlyViewed);
                      }});
    // "/user-lists": UserListsScreen with a new UserListsBloc.
    routes.push_back({RoutePath::kUserLists, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return withNewBloc<UserListsBloc>("user_lists/UserListsScreen.qml", RoutePath::kUserLists);
                      }});
    // "/user-list-items": UserListEditorScreen with a new UserListEditorBloc(record); an argument that
    // is no record opens the editor for a new list.
    routes.push_back({RoutePath::kUserListItems, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                          const UserListEditorArgs args = UserListEditorArgs::fromExtra(extra).value_or(UserListEditorArgs::create());
                          return RouteBuild{screen("user_lists/UserListEditorScreen.qml"), RoutePath::kUserListItems,
                                            QVariant::fromValue(args),
                                            [args]() -> std::unique_ptr<BlocBase> {
                                                if (!locator().isRegistered<UserListEditorBloc>())
                                                    return nullptr;
                                                return locator().create<UserListEditorBloc, UserListEditorArgs>(args);
                                            },
                                            {}};
                      }});
    // "/user-list-posts": UserListPostsScreen(record.title) with a new UserListPostsBloc(record.listId).
    routes.push_back({RoutePath::kUserListPosts, true,
                      [listTitle](const QVariant &extra) -> std::optional<RouteBuild> {
                          const auto record = RouteExtras::userListPosts(extra);
                          if (!record)
                              return placeholder(listTitle);
                          const qint64 listId = record->listId;
                          return RouteBuild{screen("user_lists/UserListPostsScreen.qml"), record->title,
                                            QVariant::fromValue(*record),
                                            [listId]() -> std::unique_ptr<BlocBase> {
                                                if (!locator().isRegistered<UserListPostsBloc>())
                                                    return nullptr;
                                                return locator().create<UserListPostsBloc, qint64>(listId);
                                            },
                                            {}};
                      }});
    // "/watch-status-posts": WatchStatusScreen with a WatchStatusFilter (handed on as its index) or
    // none, new WatchStatusBloc.
    routes.push_back({RoutePath::kWatchStatusPosts, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                          QVariant shelf;
                          if (extra.metaType() == QMetaType::fromType<WatchStatusFilter>())
                              shelf = int(extra.value<WatchStatusFilter>());
                          return withNewBloc<WatchStatusBloc>("watch_status/WatchStatusScreen.qml",
                                                              RoutePath::kWatchStatusPosts, shelf);
                      }});
    // "/requests": RequestsScreen with a new RequestsBloc.
    routes.push_back({RoutePath::kRequests, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/requests/RequestsScreen.qml")),
                                            RoutePath::kRequests, {},
                                            []() -> std::unique_ptr<BlocBase> { return locator().create<RequestsBloc>(); },
                                            {}};
                      }});
    // "/notifications": NotificationsScreen with a new NotificationsBloc.
    routes.push_back({RoutePath::kNotifications, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/notifications/NotificationsScreen.qml")),
                                            RoutePath::kNotifications, {},
                                            []() -> std::unique_ptr<BlocBase> { return locator().create<NotificationsBloc>(); },
                                            {}};
                      }});
    // "/download-manager": DownloadManagerScreen with the locator's DownloadManagerBloc, lent (never
    // closed by the route).
    routes.push_back({RoutePath::kDownloadManager, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{screen("download_manager/DownloadManagerScreen.qml"),
                                            RoutePath::kDownloadManager, {}, {}, []() -> BlocBase * {
                                                if (!locator().isRegistered<DownloadManagerBloc>())
                                                    return nullptr;
                                                return &locator().get<DownloadManagerBloc>();
                                            }};
                      }});
    // "/tickets": TicketsScreen with a new TicketsBloc.
    routes.push_back({RoutePath::kTickets, true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{screen("tickets/TicketsScreen.qml"), RoutePath::kTickets, {},
                                            []() -> std::unique_ptr<BlocBase> { return locator().create<TicketsBloc>(); },
                                            {}};
                      }});
    // "/ticket-details": TicketDetailsScreen with a new TicketDetailsBloc sent TicketDetailsLoadEvent(id, type).
    routes.push_back({RoutePath::kTicketDetails, true,
                      [ticketTitle](const QVariant &extra) -> std::optional<RouteBuild> {
                          const auto ticket = RouteExtras::ticketDetails(extra);
                          if (!ticket)
                              return placeholder(ticketTitle);
                          const RouteExtras::TicketDetails target = *ticket;
                          return RouteBuild{screen("tickets/TicketDetailsScreen.qml"), RoutePath::kTicketDetails,
                                            QVariant::fromValue(target),
                                            [target]() -> std::unique_ptr<BlocBase> {
                                                auto bloc = locator().create<TicketDetailsBloc>();
                                                bloc->add(TicketDetailsLoadEvent{target.id, target.type});
                                                return bloc;
                                            },
                                            {}};
                      }});
    // "/top-250/...": Top250Screen with a new Top250Bloc(Top250Type).
    routes.push_back({RoutePath::kTop250Movies, true, [](const QVariant &) {
                          return top250Route(RouteExtras::Top250Type::movies);
                      }});
    routes.push_back({RoutePath::kTop250Series, true, [](const QVariant &) {
                          return top250Route(RouteExtras::Top250Type::series);
                      }});
    routes.push_back({RoutePath::kPostTypeArchive, true, [](const QVariant &extra) { return taxonomyRoute(extra); }});
    // "/post-details": PostDetailsScreen with a new PostDetailsBloc sent LoadPostDetailsEvent(post); only a
    // Post is accepted (a map or anything else shows the bare placeholder and hands nothing on).
    routes.push_back({RoutePath::kPostDetails, true,
                      [detailsTitle](const QVariant &extra) -> std::optional<RouteBuild> {
                          if (extra.metaType() != QMetaType::fromType<Post>())
                              return placeholder(detailsTitle);
                          const Post post = extra.value<Post>();
                          return RouteBuild{
                              QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/post_details/PostDetailsScreen.qml")),
                              detailsTitle, extra,
                              [post]() -> std::unique_ptr<BlocBase> {
                                  auto bloc = locator().create<PostDetailsBloc>();
                                  bloc->add(LoadPostDetailsEvent{post});
                                  return bloc;
                              },
                              {}};
                      }});
    return routes;
}
