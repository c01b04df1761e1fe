#include "screen/main/bloc/main_layout_logic.h"

#include "utils/grapheme.h"
#include "utils/persian_digits.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace MainLayoutLogic {

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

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
    return baseLocation != QLatin1String("/post-details");
}

const QList<SidebarItem> &mainItems()
{
    static const QList<SidebarItem> items{
        {u("خانه"), QStringLiteral("sidebar/ic_home.svg"), QStringLiteral("/main"), false},
        {u("جستجو"), QStringLiteral("sidebar/ic_search.svg"), QStringLiteral("/search"), false},
        {u("علاقه‌مندی‌ها"), QStringLiteral("sidebar/ic_heart.svg"), QStringLiteral("/watchlist"), true},
        {u("مشاهده‌های اخیر"), QStringLiteral("sidebar/ic_eye.svg"), QStringLiteral("/recently-viewed"), true},
        {u("قفسه‌ی زلمورا"), QStringLiteral("sidebar/ic_server.svg"), QStringLiteral("/watch-status-posts"), true},
        {u("لیست‌های من"), QStringLiteral("sidebar/ic_bookmark.svg"), QStringLiteral("/user-lists"), true},
        {u("۲۵۰ فیلم برتر"), QStringLiteral("sidebar/ic_movies250.svg"), QStringLiteral("/top-250/movies"), false},
        {u("۲۵۰ سریال برتر"), QStringLiteral("sidebar/ic_series250.svg"), QStringLiteral("/top-250/series"), false},
        {u("دانلود‌ها"), QStringLiteral("sidebar/ic_download.svg"), QStringLiteral("/download-manager"), false},
        {u("پشتیبانی"), QStringLiteral("sidebar/ic_support.svg"), QStringLiteral("/tickets"), true},
    };
    return items;
}

const QList<SidebarItem> &accountItems()
{
    static const QList<SidebarItem> items{
        {u("خرید اشتراک"), QStringLiteral("sidebar/ic_stars.svg"), QStringLiteral("/subscription"), true},
        {u("حساب کاربری"), QStringLiteral("sidebar/ic_user.svg"), QStringLiteral("/profile"), true},
    };
    return items;
}

QList<SidebarItem> visibleItems(const QList<SidebarItem> &items, bool signedIn)
{
    QList<SidebarItem> out;
    for (const SidebarItem &item : items) {
        if (signedIn || !item.requiresLogin)
            out.append(item);
    }
    return out;
}

bool isSelected(const QString &path, const QString &route)
{
    if (route == QLatin1String("/main"))
        return path == QLatin1String("/main") || path == QLatin1String("/");
    if (route == QLatin1String("/tickets"))
        return path == QLatin1String("/tickets") || path == QLatin1String("/ticket-details");
    return path == route || path.startsWith(route + QLatin1Char('/'));
}

bool isAllowedRoute(const QString &route)
{
    static const QStringList allowed{
        QStringLiteral("/main"),          QStringLiteral("/search"),          QStringLiteral("/genres-list"),
        QStringLiteral("/subscription"),  QStringLiteral("/profile"),         QStringLiteral("/watchlist"),
        QStringLiteral("/recently-viewed"), QStringLiteral("/watch-status-posts"), QStringLiteral("/user-lists"),
        QStringLiteral("/download-manager"), QStringLiteral("/tickets"),      QStringLiteral("/notifications"),
        QStringLiteral("/top-250/movies"), QStringLiteral("/top-250/series"),
    };
    return allowed.contains(route);
}

double labelOpacity(double t)
{
    return clamp01((clamp01(t) - 0.35) / 0.45);
}

double logoMarkOpacity(double t)
{
    return clamp01(1.0 - clamp01(t) / 0.45);
}

double openLogoOpacity(double t)
{
    return clamp01((clamp01(t) - 0.4) / 0.4);
}

double sidebarCornerRadius(double t)
{
    return 32.0 * clamp01(t);
}

double sidebarHorizontalPadding(double t)
{
    return 8.0 + 24.0 * clamp01(t);
}

QString avatarInitial(const QString &username)
{
    const QString initial = ::firstGrapheme(username);
    return initial.isEmpty() ? u("ز") : initial;
}

QString displayUserName(const QString &username)
{
    return username.isEmpty() ? u("کاربر") : username;
}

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

QString cardTitle(const Post &post)
{
    return post.faTitle.isEmpty() ? post.title : post.faTitle;
}

QString genreLine(const QList<int> &genreIds, const QList<Genre> &genres)
{
    if (genreIds.isEmpty() || genres.isEmpty())
        return {};
    QHash<int, QString> names;
    for (const Genre &genre : genres)
        names.insert(genre.id, genre.name); // a later entry with the same id wins
    QStringList picked;
    for (int id : genreIds) {
        const auto it = names.constFind(id);
        if (it == names.constEnd() || it->isEmpty())
            continue;
        picked.append(*it);
        if (picked.size() == 2)
            break;
    }
    return picked.join(u("، "));
}

bool releaseYearShown(const Post &post)
{
    const QString year = post.releaseYear();
    return !year.isEmpty() && year != QLatin1String("0");
}

bool hasHoverLayer(const Post &post)
{
    return !post.summary.isEmpty() || releaseYearShown(post);
}

double watchProgress(double percentage)
{
    return clamp01(percentage / 100.0);
}

QString remainingText(const QString &remainingTime)
{
    return remainingTime.isEmpty() ? QString() : remainingTime + u(" مانده");
}

QList<FilterEntry> orderEntries()
{
    return {
        {u("مرتب‌سازی"), QString(), 0},
        {u("جدید‌ترین"), QStringLiteral("date"), 0},
        {u("به‌روز‌ترین"), QStringLiteral("modified"), 0},
        {u("سال انتشار"), QStringLiteral("release"), 0},
        {u("امتیاز IMDb"), QStringLiteral("imdb_rate"), 0},
        {u("محبوب‌ترین"), QStringLiteral("popular"), 0},
    };
}

QList<FilterEntry> imdbEntries()
{
    return {
        {u("همه امتیاز‌ها"), QString(), 0}, {u("بالای ۹"), QString(), 9}, {u("بالای ۸"), QString(), 8},
        {u("بالای ۷"), QString(), 7},      {u("بالای ۶"), QString(), 6}, {u("بالای ۵"), QString(), 5},
    };
}

QList<FilterEntry> genreEntries(const QList<Genre> &genres)
{
    QList<FilterEntry> out{{u("همه ژانر‌ها"), QString(), 0}};
    for (const Genre &genre : genres)
        out.append({genre.name, QString(), genre.id});
    return out;
}

QString orderLabel(const QString &orderBy)
{
    const auto entries = orderEntries();
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (entries[i].key == orderBy)
            return entries[i].label;
    }
    return entries.front().label;
}

QString imdbLabel(int imdb)
{
    for (const FilterEntry &entry : imdbEntries()) {
        if (entry.value == imdb)
            return entry.label;
    }
    return u("امتیاز IMDb");
}

QString genreValueLabel(int genreId, const QList<Genre> &genres)
{
    if (genreId == 0)
        return u("همه ژانر‌ها");
    for (const Genre &genre : genres) {
        if (genre.id == genreId)
            return genre.name;
    }
    return u("ژانر");
}

QList<TypeChip> typeChips()
{
    return {
        {u("همه"), std::nullopt},
        {u("فیلم"), PostType::movie},
        {u("سریال"), PostType::series},
        {u("انیمیشن"), PostType::animation},
        {u("انیمه"), PostType::anime},
    };
}

DeviceIcon iconForDevice(const Device &device)
{
    const QString probe = (device.type + QLatin1Char(' ') + device.name).toLower();
    const auto any = [&probe](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&probe](const char *w) { return probe.contains(QLatin1String(w)); });
    };
    if (any({"tv", "television", "smarttv", "androidtv"}))
        return DeviceIcon::Television;
    if (any({"chrome", "firefox", "safari", "edge", "browser", "web"}))
        return DeviceIcon::Browser;
    return DeviceIcon::Laptop;
}

QString deviceName(const Device &device)
{
    return device.name.isEmpty() ? u("دستگاه") : device.name;
}

} // namespace MainLayoutLogic
