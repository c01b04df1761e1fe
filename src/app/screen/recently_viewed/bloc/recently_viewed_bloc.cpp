/*
 * Binds the viewing-history list to the video repository. The base PagedListBloc drives loading,
 * deleting and clearing, and calls fetchPage, deleteEntry and clearEntries here, each of which
 * forwards to one repository call. The static helpers give the screen its texts and its grid
 * width.
 */
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"

#include "repository/video_repository.h"

Q_LOGGING_CATEGORY(lcRecentlyViewed, "zelmora.recently_viewed")

RecentlyViewedBloc::RecentlyViewedBloc(std::shared_ptr<VideoRepository> videos, QObject *parent)
    : PagedListBloc(kRules, lcRecentlyViewed(), parent), m_videos(std::move(videos))
{
}

QString RecentlyViewedBloc::clearedText()
{
    return QString::fromUtf8("همه مشاهده‌های اخیر حذف شدند");
}

QString RecentlyViewedBloc::remainingLabel(const QString &remainingTime)
{
    const QString text = remainingTime.trimmed();
    // A blank or all-space time gives no label at all.
    if (text.isEmpty())
        return {};
    if (text.contains(QString::fromUtf8("باقی")))
        return text;
    return text + QString::fromUtf8(" باقی مانده");
}

int RecentlyViewedBloc::columnsFor(qreal width)
{
    // The thresholds are checked from the widest down. A width of 1200 fails 1400, passes 1000 and
    // gets 3 columns; anything under 700, zero or negative included, gets 1.
    if (width >= 1400)
        return 4;
    if (width >= 1000)
        return 3;
    if (width >= 700)
        return 2;
    return 1;
}

QCoro::Task<DataState<QList<PlayStatus>>> RecentlyViewedBloc::fetchPage(int page)
{
    return m_videos->getRecentlyViewed(page);
}

QCoro::Task<DataState<>> RecentlyViewedBloc::deleteEntry(qint64 id)
{
    return m_videos->deleteRecentlyViewed(id);
}

BlocTask<PagedClearOutcome> RecentlyViewedBloc::clearEntries()
{
    // Id 0 asks the service to remove the whole history.
    const DataState<> answer = co_await m_videos->deleteRecentlyViewed(0);
    // A failed clear reports false with the service's own message, while a success reports
    // clearedText() instead.
    if (answer.isError())
        co_return PagedClearOutcome{false, answer.message};
    co_return PagedClearOutcome{true, clearedText()};
}
