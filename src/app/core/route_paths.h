#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Every route's path, named once: the route table, everything that navigates (C++ and QML) and the
// tests use these.
namespace RoutePath {
inline const QString kSplash = QStringLiteral("/splash");
inline const QString kAuth = QStringLiteral("/auth");
inline const QString kPlayer = QStringLiteral("/player");
inline const QString kMain = QStringLiteral("/main");
inline const QString kSearch = QStringLiteral("/search");
inline const QString kGenresList = QStringLiteral("/genres-list");
inline const QString kTaxonomyPosts = QStringLiteral("/taxonomy-posts");
inline const QString kSubscription = QStringLiteral("/subscription");
inline const QString kProfile = QStringLiteral("/profile");
inline const QString kWatchlist = QStringLiteral("/watchlist");
inline const QString kRecentlyViewed = QStringLiteral("/recently-viewed");
inline const QString kUserLists = QStringLiteral("/user-lists");
inline const QString kUserListItems = QStringLiteral("/user-list-items");
inline const QString kUserListPosts = QStringLiteral("/user-list-posts");
inline const QString kWatchStatusPosts = QStringLiteral("/watch-status-posts");
inline const QString kRequests = QStringLiteral("/requests");
inline const QString kNotifications = QStringLiteral("/notifications");
inline const QString kDownloadManager = QStringLiteral("/download-manager");
inline const QString kTickets = QStringLiteral("/tickets");
inline const QString kTicketDetails = QStringLiteral("/ticket-details");
inline const QString kTop250Movies = QStringLiteral("/top-250/movies");
inline const QString kTop250Series = QStringLiteral("/top-250/series");
inline const QString kPostTypeArchive = QStringLiteral("/post-type-archive");
inline const QString kPostDetails = QStringLiteral("/post-details");

// Every path above, in the route table's order.
inline const QStringList kAll{kSplash,        kAuth,          kPlayer,        kMain,          kSearch,
                              kGenresList,    kTaxonomyPosts, kSubscription,  kProfile,       kWatchlist,
                              kRecentlyViewed, kUserLists,    kUserListItems, kUserListPosts, kWatchStatusPosts,
                              kRequests,      kNotifications, kDownloadManager, kTickets,     kTicketDetails,
                              kTop250Movies,  kTop250Series,  kPostTypeArchive, kPostDetails};
} // namespace RoutePath

// The same paths for QML: RoutePaths.main, RoutePaths.downloadManager, …
class RoutePaths : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString splash MEMBER m_splash CONSTANT)
    Q_PROPERTY(QString auth MEMBER m_auth CONSTANT)
    Q_PROPERTY(QString player MEMBER m_player CONSTANT)
    Q_PROPERTY(QString main MEMBER m_main CONSTANT)
    Q_PROPERTY(QString search MEMBER m_search CONSTANT)
    Q_PROPERTY(QString genresList MEMBER m_genresList CONSTANT)
    Q_PROPERTY(QString taxonomyPosts MEMBER m_taxonomyPosts CONSTANT)
    Q_PROPERTY(QString subscription MEMBER m_subscription CONSTANT)
    Q_PROPERTY(QString profile MEMBER m_profile CONSTANT)
    Q_PROPERTY(QString watchlist MEMBER m_watchlist CONSTANT)
    Q_PROPERTY(QString recentlyViewed MEMBER m_recentlyViewed CONSTANT)
    Q_PROPERTY(QString userLists MEMBER m_userLists CONSTANT)
    Q_PROPERTY(QString userListItems MEMBER m_userListItems CONSTANT)
    Q_PROPERTY(QString userListPosts MEMBER m_userListPosts CONSTANT)
    Q_PROPERTY(QString watchStatusPosts MEMBER m_watchStatusPosts CONSTANT)
    Q_PROPERTY(QString requests MEMBER m_requests CONSTANT)
    Q_PROPERTY(QString notifications MEMBER m_notifications CONSTANT)
    Q_PROPERTY(QString downloadManager MEMBER m_downloadManager CONSTANT)
    Q_PROPERTY(QString tickets MEMBER m_tickets CONSTANT)
    Q_PROPERTY(QString ticketDetails MEMBER m_ticketDetails CONSTANT)
    Q_PROPERTY(QString postDetails MEMBER m_postDetails CONSTANT)

public:
    using QObject::QObject;

private:
    QString m_splash = RoutePath::kSplash;
    QString m_auth = RoutePath::kAuth;
    QString m_player = RoutePath::kPlayer;
    QString m_main = RoutePath::kMain;
    QString m_search = RoutePath::kSearch;
    QString m_genresList = RoutePath::kGenresList;
    QString m_taxonomyPosts = RoutePath::kTaxonomyPosts;
    QString m_subscription = RoutePath::kSubscription;
    QString m_profile = RoutePath::kProfile;
    QString m_watchlist = RoutePath::kWatchlist;
    QString m_recentlyViewed = RoutePath::kRecentlyViewed;
    QString m_userLists = RoutePath::kUserLists;
    QString m_userListItems = RoutePath::kUserListItems;
    QString m_userListPosts = RoutePath::kUserListPosts;
    QString m_watchStatusPosts = RoutePath::kWatchStatusPosts;
    QString m_requests = RoutePath::kRequests;
    QString m_notifications = RoutePath::kNotifications;
    QString m_downloadManager = RoutePath::kDownloadManager;
    QString m_tickets = RoutePath::kTickets;
    QString m_ticketDetails = RoutePath::kTicketDetails;
    QString m_postDetails = RoutePath::kPostDetails;
};
