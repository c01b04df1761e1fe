#pragma once

#include "data/remote/model/user/vip_info.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>


// The main layout's rules (geometry, sidebar, header) as plain functions, so that views only draw
// what these say.
namespace MainLayoutLogic {

inline constexpr int kAnimationMs = 320;
inline constexpr double kCollapsedSidebar = 80.0;
inline constexpr double kSidebarGrowth = 186.0;
inline constexpr int kHoverHideMs = 180;

double clamp01(double value);
double easeOutCubic(double x);

struct Geometry
{
    double contentX = 0;     // left edge of the content column
    double contentWidth = 0; // never depends on t
    double sidebarWidth = 0;
    double sidebarX = 0;     // left edge of the sidebar
};
Geometry geometry(double frameWidth, double t);

// The top bar is left out only while the last replacing navigation reached "/post-details".
bool showsHeader(const QString &baseLocation);

// A sidebar entry; QML reads it as `sidebarItem` (its icon's asset path as `iconPath`).
struct SidebarItem
{
    Q_GADGET
    QML_VALUE_TYPE(sidebarItem)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString iconPath MEMBER iconAsset)
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(bool requiresLogin MEMBER requiresLogin)
public:
    QString label;
    QString iconAsset;
    QString route;
    bool requiresLogin = false;
    bool operator==(const SidebarItem &) const = default;
};
const QList<SidebarItem> &mainItems();
const QList<SidebarItem> &accountItems();
QList<SidebarItem> visibleItems(const QList<SidebarItem> &items, bool signedIn);
bool isSelected(const QString &path, const QString &route);
bool isAllowedRoute(const QString &route);

double labelOpacity(double t);
double logoMarkOpacity(double t);
double openLogoOpacity(double t);
double sidebarCornerRadius(double t);
double sidebarHorizontalPadding(double t);

// The avatar's initial: the name's first grapheme, else the product word's first letter.
QString avatarInitial(const QString &username);
QString displayUserName(const QString &username);
QString subscriptionText(const VipInfo &info);
QString subscriptionButtonText(const VipInfo &info);
QString subscriptionChip(const VipInfo &info);

} // namespace MainLayoutLogic
