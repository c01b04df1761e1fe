/*
 * Gives QML a lower-case value-type name for each data-layer record and each route argument record
 * that screens use, without changing those records. Each struct is an empty gadget: QML_FOREIGN
 * names the real type and QML_VALUE_TYPE gives the name views use. The registration reads only
 * these macros, so the structs carry no data and no methods. A view then reaches the real type's
 * own properties through that name. A record missing here can still pass through QML as an opaque
 * variant, but a view cannot declare a property of its type.
 */
#pragma once

#include "data/remote/model/app/department.h"
#include "data/remote/model/app/subscription.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/user/ticket.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/user/vip_info.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/like_info.h"
#include "data/remote/model/videos/metadata.h"
#include "data/remote/model/videos/post_details.h"
#include "data/remote/model/videos/taxonomy.h"

#include "core/route_extras.h"

#include <QtQml/qqml.h>

// The QML names of the records that screens show. The records themselves are gadgets of the data
// layer, which knows nothing of QML; a view reads them whole (`details.seriesDlbox[0].name`) and
// can type a property with them (`property postDetails details`). QML value types take lower-case
// names.
namespace QmlRecords {

struct PostDetailsQml
{
    // Q_GADGET makes moc see the QML_ macros below; without it this struct would register nothing,
    // and the same holds for every struct in this namespace.
    Q_GADGET
    QML_FOREIGN(PostDetails)
    QML_VALUE_TYPE(postDetails)
};
struct MovieInfoQml
{
    Q_GADGET
    QML_FOREIGN(MovieInfo)
    QML_VALUE_TYPE(movieInfo)
};
struct QualityInfoQml
{
    Q_GADGET
    QML_FOREIGN(QualityInfo)
    QML_VALUE_TYPE(qualityInfo)
};
struct MovieDownloadBoxQml
{
    Q_GADGET
    QML_FOREIGN(MovieDownloadBox)
    QML_VALUE_TYPE(movieDownloadBox)
};
struct SeriesDownloadBoxQml
{
    Q_GADGET
    QML_FOREIGN(SeriesDownloadBox)
    QML_VALUE_TYPE(seriesDownloadBox)
};
struct SeasonQml
{
    Q_GADGET
    QML_FOREIGN(Season)
    QML_VALUE_TYPE(season)
};
struct LikeInfoQml
{
    Q_GADGET
    QML_FOREIGN(LikeInfo)
    QML_VALUE_TYPE(likeInfo)
};
struct MetadataQml
{
    Q_GADGET
    QML_FOREIGN(Metadata)
    QML_VALUE_TYPE(metadata)
};
struct GenreQml
{
    Q_GADGET
    QML_FOREIGN(Genre)
    QML_VALUE_TYPE(genre)
};
struct CommentQml
{
    Q_GADGET
    QML_FOREIGN(Comment)
    QML_VALUE_TYPE(comment)
};
struct UserListQml
{
    Q_GADGET
    QML_FOREIGN(UserList)
    QML_VALUE_TYPE(userList)
};
struct PlayStatusQml
{
    Q_GADGET
    QML_FOREIGN(PlayStatus)
    QML_VALUE_TYPE(playStatus)
};
struct TicketQml
{
    Q_GADGET
    QML_FOREIGN(Ticket)
    QML_VALUE_TYPE(ticket)
};
struct TicketReplyQml
{
    Q_GADGET
    QML_FOREIGN(TicketReply)
    QML_VALUE_TYPE(ticketReply)
};
struct TicketDetailsQml
{
    Q_GADGET
    QML_FOREIGN(TicketDetails)
    QML_VALUE_TYPE(ticketDetails)
};
struct DepartmentQml
{
    Q_GADGET
    QML_FOREIGN(Department)
    QML_VALUE_TYPE(department)
};
struct PlanQml
{
    Q_GADGET
    QML_FOREIGN(Plan)
    QML_VALUE_TYPE(plan)
};
struct PlanDiscountPriceQml
{
    Q_GADGET
    QML_FOREIGN(PlanDiscountPrice)
    QML_VALUE_TYPE(planDiscountPrice)
};
struct GatewayQml
{
    Q_GADGET
    QML_FOREIGN(Gateway)
    QML_VALUE_TYPE(gateway)
};
struct NotificationQml
{
    Q_GADGET
    QML_FOREIGN(Notification)
    QML_VALUE_TYPE(notification)
};
struct UserDataQml
{
    Q_GADGET
    QML_FOREIGN(UserData)
    QML_VALUE_TYPE(userData)
};
struct VipInfoQml
{
    Q_GADGET
    QML_FOREIGN(VipInfo)
    QML_VALUE_TYPE(vipInfo)
};
struct DashboardQml
{
    Q_GADGET
    QML_FOREIGN(Dashboard)
    QML_VALUE_TYPE(dashboard)
};
struct DeviceQml
{
    Q_GADGET
    QML_FOREIGN(Device)
    QML_VALUE_TYPE(device)
};
struct RequestQml
{
    Q_GADGET
    QML_FOREIGN(Request)
    QML_VALUE_TYPE(request)
};

// These three come from RouteExtras, not the data layer, so the foreign name must carry the
// namespace.
struct SearchFiltersQml
{
    Q_GADGET
    QML_FOREIGN(RouteExtras::SearchFilters)
    QML_VALUE_TYPE(searchFilters)
};
// Its filters property is a SearchFilters, so a view can read a nested path such as
// args.filters.isDubbed only because both types are named here.
struct SearchLaunchArgsQml
{
    Q_GADGET
    QML_FOREIGN(RouteExtras::SearchLaunchArgs)
    QML_VALUE_TYPE(searchLaunchArgs)
};
// TaxonomyPostsArgs::fromExtra takes a variant of this type as it is, so a view that builds a
// taxonomyPostsArgs can pass it as a route extra without the map reading.
struct TaxonomyPostsArgsQml
{
    Q_GADGET
    QML_FOREIGN(RouteExtras::TaxonomyPostsArgs)
    QML_VALUE_TYPE(taxonomyPostsArgs)
};

} // namespace QmlRecords
