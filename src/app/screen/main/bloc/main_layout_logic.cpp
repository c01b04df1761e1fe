/*
 * Pure functions behind the main layout: the sidebar's geometry and fade values as functions of an
 * eased progress t, the fixed sidebar entry lists filtered by sign-in, route matching for
 * selection and the allow-list, and the header's account and subscription texts. Every progress
 * input passes through clamp01 first, so NaN or out-of-range values give the collapsed or fully
 * open ends. The entry lists are built once as function-local statics and returned by reference,
 * and visibleItems copies out the ones the account may see.
 */
#include "screen/main/bloc/main_layout_logic.h"

#include "utils/grapheme.h"
#include "utils/persian_digits.h"
#include "screen/categories/categories_routes.h"
#include "screen/download_manager/download_manager_routes.h"
#include "screen/home/home_routes.h"
#include "screen/notifications/notifications_routes.h"
#include "screen/post_details/post_details_routes.h"
#include "screen/profile/profile_routes.h"
#include "screen/recently_viewed/recently_viewed_routes.h"
#include "screen/search/search_routes.h"
#include "screen/subscription/subscription_routes.h"
#include "screen/tickets/bloc/tickets_routes.h"
#include "screen/top250/top250_routes.h"
#include "screen/user_lists/user_lists_routes.h"
#include "screen/watch_status/watch_status_routes.h"
#include "screen/watchlist/watchlist_routes.h"


#include <algorithm>
#include <cmath>

namespace MainLayoutLogic {

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// std::clamp would return NaN unchanged, because every comparison with it is false, so NaN is
// mapped to 0 first; otherwise 1.7 gives 1 and -0.2 gives 0.
double clamp01(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

double easeOutCubic(double x)
{
    const double p = clamp01(x) - 1.0;
    return p * p * p + 1.0;
}

// The content column's width is fixed by the collapsed sidebar. The sidebar is right-aligned and
// grows leftwards, while the content shifts left by the same growth. Example with frameWidth 1000
// and t 0.5: contentWidth 920, contentX -93, sidebarWidth 173, sidebarX 827. A frame narrower than
// 80 gives a contentWidth of 0.
Geometry geometry(double frameWidth, double t)
{
    t = clamp01(t);
    Geometry g;
    g.contentWidth = std::max(0.0, frameWidth - kCollapsedSidebar);
    g.contentX = -kSidebarGrowth * t;
    g.sidebarWidth = kCollapsedSidebar + kSidebarGrowth * t;
    g.sidebarX = frameWidth - g.sidebarWidth;
    return g;
}

bool showsHeader(const QString &baseLocation)
{
    return baseLocation != RoutePath::kPostDetails;
}

// Built on the first call only. The last field marks entries that need a signed-in account, and
// visibleItems drops those for a signed-out user.
const QList<SidebarItem> &mainItems()
{
    static const QList<SidebarItem> items{
        {u("خانه"), QStringLiteral("sidebar/ic_home.svg"), RoutePath::kMain, false},
        {u("جستجو"), QStringLiteral("sidebar/ic_search.svg"), RoutePath::kSearch, false},
        {u("علاقه‌مندی‌ها"), QStringLiteral("sidebar/ic_heart.svg"), RoutePath::kWatchlist, true},
        {u("مشاهده‌های اخیر"), QStringLiteral("sidebar/ic_eye.svg"), RoutePath::kRecentlyViewed, true},
        {u("قفسه‌ی زلمورا"), QStringLiteral("sidebar/ic_server.svg"), RoutePath::kWatchStatusPosts, true},
        {u("لیست‌های من"), QStringLiteral("sidebar/ic_bookmark.svg"), RoutePath::kUserLists, true},
        {u("۲۵۰ فیلم برتر"), QStringLiteral("sidebar/ic_movies250.svg"), RoutePath::kTop250Movies, false},
        {u("۲۵۰ سریال برتر"), QStringLiteral("sidebar/ic_series250.svg"), RoutePath::kTop250Series, false},
        {u("دانلود‌ها"), QStringLiteral("sidebar/ic_download.svg"), RoutePath::kDownloadManager, false},
        {u("پشتیبانی"), QStringLiteral("sidebar/ic_support.svg"), RoutePath::kTickets, true},
    };
    return items;
}

const QList<SidebarItem> &accountItems()
{
    static const QList<SidebarItem> items{
        {u("خرید اشتراک"), QStringLiteral("sidebar/ic_stars.svg"), RoutePath::kSubscription, true},
        {u("حساب کاربری"), QStringLiteral("sidebar/ic_user.svg"), RoutePath::kProfile, true},
    };
    return items;
}

// Keeps the input order. Signed in, every entry stays; signed out, only entries with requiresLogin
// false stay.
QList<SidebarItem> visibleItems(const QList<SidebarItem> &items, bool signedIn)
{
    QList<SidebarItem> out;
    for (const SidebarItem &item : items) {
        if (signedIn || !item.requiresLogin)
            out.append(item);
    }
    return out;
}

// Main is also selected on the bare "/", and tickets also on the ticket-details route. Any other
// route R matches R itself or a path that starts with R plus '/', so a path that merely begins
// with R's letters does not match.
bool isSelected(const QString &path, const QString &route)
{
    if (route == RoutePath::kMain)
        return path == RoutePath::kMain || path == QLatin1String("/");
    if (route == RoutePath::kTickets)
        return path == RoutePath::kTickets || path == RoutePath::kTicketDetails;
    return path == route || path.startsWith(route + QLatin1Char('/'));
}

// Exact match against a fixed list, so sub-paths are refused. Every route of mainItems and
// accountItems is listed, plus the genres list and notifications; post details is not.
bool isAllowedRoute(const QString &route)
{
    static const QStringList allowed{
        RoutePath::kMain,          RoutePath::kSearch,          RoutePath::kGenresList,
        RoutePath::kSubscription,  RoutePath::kProfile,         RoutePath::kWatchlist,
        RoutePath::kRecentlyViewed, RoutePath::kWatchStatusPosts, RoutePath::kUserLists,
        RoutePath::kDownloadManager, RoutePath::kTickets,      RoutePath::kNotifications,
        RoutePath::kTop250Movies, RoutePath::kTop250Series,
    };
    return allowed.contains(route);
}

double labelOpacity(double t)
{
    return clamp01((clamp01(t) - 0.35) / 0.45);
}

// The collapsed mark fades out while t goes from 0 to 0.45 and is fully gone from there on; t
// 0.225 gives 0.5.
double logoMarkOpacity(double t)
{
    return clamp01(1.0 - clamp01(t) / 0.45);
}

// The open logo fades in while t goes from 0.4 to 0.8; t 0.6 gives 0.5.
double openLogoOpacity(double t)
{
    return clamp01((clamp01(t) - 0.4) / 0.4);
}

// Corner radius grows linearly from 0 to 32, as the padding below grows from 8 to 32.
double sidebarCornerRadius(double t)
{
    return 32.0 * clamp01(t);
}

double sidebarHorizontalPadding(double t)
{
    return 8.0 + 24.0 * clamp01(t);
}

// firstGrapheme keeps a combined character whole; when it yields nothing, a fixed fallback letter
// is used.
QString avatarInitial(const QString &username)
{
    const QString initial = ::firstGrapheme(username);
    return initial.isEmpty() ? u("ز") : initial;
}

QString displayUserName(const QString &username)
{
    return username.isEmpty() ? u("کاربر") : username;
}

// The remaining day count is converted by toPersianDigits and put ahead of the sentence. Days are
// not read when there is no subscription.
QString subscriptionText(const VipInfo &info)
{
    if (info.haveVip)
        return toPersianDigits(qint64(info.days)) + u(" روز از اشتراک شما باقی‌مانده است");
    return u("اشتراک فعالی ندارید");
}

QString subscriptionButtonText(const VipInfo &info)
{
    return info.haveVip ? u("تمدید اشتراک") : u("خرید اشتراک");
}

QString subscriptionChip(const VipInfo &info)
{
    return info.haveVip ? u("فعال") : u("غیرفعال");
}

} // namespace MainLayoutLogic
