/*
 * Supplies the watch-list shelf's data hooks to PagedListBloc. Pages come from
 * VideoRepository::getWatchList, and one entry is removed with updateWatchList and the action
 * "remove". Clear-all is built from those same two calls, since the repository offers no bulk
 * removal. The base class decides when each hook runs, under kRules.
 */
#include "screen/watchlist/bloc/watchlist_bloc.h"

#include "repository/video_repository.h"

#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWatchlist, "zelmora.watchlist")

WatchlistBloc::WatchlistBloc(std::shared_ptr<VideoRepository> videos, QObject *parent)
    : PagedListBloc(kRules, lcWatchlist(), parent), m_videos(std::move(videos))
{
}

QString WatchlistBloc::clearedText()
{
    return QString::fromUtf8("همه علاقه‌مندی‌ها حذف شدند");
}

QString WatchlistBloc::clearStalledText()
{
    return QString::fromUtf8("برخی از علاقه‌مندی‌ها حذف نشدند");
}

QCoro::Task<DataState<QList<Post>>> WatchlistBloc::fetchPage(int page)
{
    return m_videos->getWatchList(page);
}

QCoro::Task<DataState<>> WatchlistBloc::deleteEntry(qint64 id)
{
    return m_videos->updateWatchList(id, QStringLiteral("remove"));
}

// Worked case: page one is [1,2], and both are removed. The next pass shows [3], a new id, so
// clearing goes on. If page one then came back as [1,2] again, no id would be new and the stalled
// outcome would end the loop instead of repeating it forever.
BlocTask<PagedClearOutcome> WatchlistBloc::clearEntries()
{
    // Every title asked to be removed so far: a pass whose page holds none but these would only ask
    // again for what the service already said it removed, so the clearing stops there.
    QSet<qint64> removed;
    for (;;) {
        const DataState<QList<Post>> answer = co_await m_videos->getWatchList(1);
        if (answer.isError())
            co_return PagedClearOutcome{false, answer.message};
        // A success without a payload counts as an empty page, so clearing ends as done.
        const QList<Post> page = answer.data.value_or(QList<Post>{});
        if (page.isEmpty())
            co_return PagedClearOutcome{true, clearedText()};
        const bool anyNew = std::any_of(page.cbegin(), page.cend(), [&](const Post &p) { return !removed.contains(p.id); });
        if (!anyNew)
            co_return PagedClearOutcome{false, clearStalledText(), true};
        for (const Post &post : page) {
            const DataState<> gone = co_await m_videos->updateWatchList(post.id, QStringLiteral("remove"));
            if (gone.isError())
                co_return PagedClearOutcome{false, gone.message, true};
            removed.insert(post.id);
        }
    }
}
