#include "core/routes.h"

#include "core/route_extras.h"
#include "data/remote/model/videos/post.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_args.h"
#include "utils/locator.h"

namespace {

RouteBuild placeholder(const QString &title, QVariant argument = {})
{
    return RouteBuild{routePlaceholderPageSource(), title, std::move(argument), {}, {}};
}

// A route whose screen is not built yet and that takes no argument.
RouteDef plain(const QString &path, bool inShell)
{
    return {path, inShell, [path](const QVariant &) -> std::optional<RouteBuild> { return placeholder(path); }};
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

std::optional<RouteBuild> taxonomyRoute(const QString &path, const QVariant &extra)
{
    // TaxonomyPostsScreen(record.title) with a new TaxonomyPostsBloc(record) once they exist.
    const auto record = RouteExtras::taxonomyArchive(extra);
    if (!record)
        return std::nullopt;
    Q_UNUSED(path)
    return placeholder(record->title, QVariant::fromValue(*record));
}

} // namespace

QUrl routePlaceholderPageSource()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/RoutePlaceholderPage.qml"));
}

QUrl routeErrorPageSource()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/RouteErrorPage.qml"));
}

std::vector<RouteDef> appRoutes()
{
    const QString playerTitle = QString::fromUtf8("پخش‌کننده");
    const QString listTitle = QString::fromUtf8("لیست");
    const QString ticketTitle = QString::fromUtf8("جزئیات تیکت");
    const QString detailsTitle = QString::fromUtf8("جزئیات");

    std::vector<RouteDef> routes;
    // Top level, outside the main layout.
    // "/splash": SplashScreen with the locator's SplashBloc, lent (never closed by the route).
    routes.push_back({QStringLiteral("/splash"), false, [](const QVariant &) -> std::optional<RouteBuild> {
                          return RouteBuild{QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/splash/SplashScreen.qml")),
                                            QString(), {}, {}, []() -> BlocBase * {
                                                if (!locator().isRegistered<SplashBloc>())
                                                    return nullptr;
                                                return &locator().get<SplashBloc>();
                                            }};
                      }});
    // "/auth": AuthScreen with a new AuthBloc.
    routes.push_back({QStringLiteral("/auth"), false, [](const QVariant &) -> std::optional<RouteBuild> {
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
    routes.push_back({QStringLiteral("/player"), false,
                      [playerTitle](const QVariant &extra) { return playerRoute(playerTitle, extra); }});

    // Inside the main layout.
    routes.push_back(plain(QStringLiteral("/main"), true)); // HomeScreen, no container
    // "/search": SearchScreen with a SearchLaunchArgs or none, new SearchBloc.
    routes.push_back(plain(QStringLiteral("/search"), true));
    routes.push_back(plain(QStringLiteral("/genres-list"), true)); // CategoriesScreen, no container
    routes.push_back({QStringLiteral("/taxonomy-posts"), true,
                      [](const QVariant &extra) { return taxonomyRoute(QStringLiteral("/taxonomy-posts"), extra); }});
    routes.push_back(plain(QStringLiteral("/subscription"), true));   // new SubscriptionBloc
    routes.push_back(plain(QStringLiteral("/profile"), true));        // new ProfileBloc
    routes.push_back(plain(QStringLiteral("/watchlist"), true));      // new WatchlistBloc
    routes.push_back(plain(QStringLiteral("/recently-viewed"), true)); // new RecentlyViewedBloc
    routes.push_back(plain(QStringLiteral("/user-lists"), true));     // new UserListsBloc
    // "/user-list-items": UserListEditorScreen with a new UserListEditorBloc(record). The edit record
    // needs a UserList argument; until that record exists every argument yields the create record.
    routes.push_back({QStringLiteral("/user-list-items"), true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return placeholder(QStringLiteral("/user-list-items"), QStringLiteral("create"));
                      }});
    // "/user-list-posts": UserListPostsScreen(record.title) with a new UserListPostsBloc(record.listId).
    routes.push_back({QStringLiteral("/user-list-posts"), true,
                      [listTitle](const QVariant &extra) -> std::optional<RouteBuild> {
                          const auto record = RouteExtras::userListPosts(extra);
                          if (!record)
                              return placeholder(listTitle);
                          return placeholder(record->title, QVariant::fromValue(*record));
                      }});
    // "/watch-status-posts": WatchStatusScreen with a WatchStatusFilter or none, new WatchStatusBloc.
    routes.push_back(plain(QStringLiteral("/watch-status-posts"), true));
    routes.push_back(plain(QStringLiteral("/requests"), true));      // new RequestsBloc
    routes.push_back(plain(QStringLiteral("/notifications"), true)); // new NotificationsBloc
    // "/download-manager": DownloadManagerScreen with the locator's DownloadManagerBloc, lent (sharedBloc).
    routes.push_back(plain(QStringLiteral("/download-manager"), true));
    routes.push_back(plain(QStringLiteral("/tickets"), true)); // new TicketsBloc
    // "/ticket-details": TicketDetailsScreen with a new TicketDetailsBloc sent TicketDetailsLoadEvent(id, type).
    routes.push_back({QStringLiteral("/ticket-details"), true,
                      [ticketTitle](const QVariant &extra) -> std::optional<RouteBuild> {
                          const auto ticket = RouteExtras::ticketDetails(extra);
                          if (!ticket)
                              return placeholder(ticketTitle);
                          return placeholder(QStringLiteral("/ticket-details"), QVariant::fromValue(*ticket));
                      }});
    // "/top-250/...": Top250Screen with a new Top250Bloc(Top250Type).
    routes.push_back({QStringLiteral("/top-250/movies"), true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return placeholder(QStringLiteral("/top-250/movies"), QStringLiteral("movies"));
                      }});
    routes.push_back({QStringLiteral("/top-250/series"), true, [](const QVariant &) -> std::optional<RouteBuild> {
                          return placeholder(QStringLiteral("/top-250/series"), QStringLiteral("series"));
                      }});
    routes.push_back({QStringLiteral("/post-type-archive"), true, [](const QVariant &extra) {
                          return taxonomyRoute(QStringLiteral("/post-type-archive"), extra);
                      }});
    // "/post-details": PostDetailsScreen with a new PostDetailsBloc sent LoadPostDetailsEvent(post); only a
    // Post is accepted (a map or anything else shows the bare placeholder and hands nothing on).
    routes.push_back({QStringLiteral("/post-details"), true,
                      [detailsTitle](const QVariant &extra) -> std::optional<RouteBuild> {
                          if (extra.metaType() != QMetaType::fromType<Post>())
                              return placeholder(detailsTitle);
                          return placeholder(detailsTitle, extra);
                      }});
    return routes;
}
