/*
 * A paged list of the user's notifications, fetched page by page from AppRepository through the
 * PagedListBloc base. A first page clears TempDb's unread flag. A static helper turns a minute
 * count into relative text.
 */
#include "screen/notifications/bloc/notifications_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"

Q_LOGGING_CATEGORY(lcNotifications, "zelmora.notifications")

NotificationsBloc::NotificationsBloc(std::shared_ptr<AppRepository> app, std::shared_ptr<TempDb> tempDb,
                                     QObject *parent)
    : PagedListBloc(kRules, lcNotifications(), parent), m_app(std::move(app)),
      m_tempDb(std::move(tempDb))
{
}

// Cascades the minutes to the largest unit under its next threshold, using integer division,
// 30-day months and 12-month years. For example, 90 gives 1 hour, 1500 gives 1 day (25 hours) and
// 400000 gives 9 months. Zero or negative counts give the fixed first text.
QString NotificationsBloc::formatDiffTime(int minutes)
{
    if (minutes <= 0)
        return QString::fromUtf8("همین الان");
    if (minutes < 60)
        return QString::number(minutes) + QString::fromUtf8(" دقیقه پیش");
    const int hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QString::fromUtf8(" ساعت پیش");
    const int days = hours / 24;
    if (days < 30)
        return QString::number(days) + QString::fromUtf8(" روز پیش");
    const int months = days / 30;
    if (months < 12)
        return QString::number(months) + QString::fromUtf8(" ماه پیش");
    return QString::number(months / 12) + QString::fromUtf8(" سال پیش");
}

QCoro::Task<DataState<QList<Notification>>> NotificationsBloc::fetchPage(int page)
{
    return m_app->getAllNotifications(page);
}

// Only a page marked first clears the flag; later pages leave it as it is.
void NotificationsBloc::pageArrived(const QList<Notification> &page, bool first)
{
    Q_UNUSED(page)
    // Before the list shows: the header's mark goes as the messages appear.
    if (first)
        m_tempDb->haveUnreadNotif.set(false);
}
