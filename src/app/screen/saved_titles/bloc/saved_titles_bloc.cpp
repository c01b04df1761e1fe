/*
 * Feeds the saved-titles paged list: the base bloc asks for each page, and fetchPage fetches it
 * from the repository's watch list.
 */
#include "screen/saved_titles/bloc/saved_titles_bloc.h"

#include "repository/video_repository.h"

Q_LOGGING_CATEGORY(lcSavedTitles, "zelmora.saved_titles")

SavedTitlesBloc::SavedTitlesBloc(std::shared_ptr<VideoRepository> videos, QObject *parent)
    : PagedListBloc(kRules, lcSavedTitles(), parent), m_videos(std::move(videos))
{
}

QCoro::Task<DataState<QList<Post>>> SavedTitlesBloc::fetchPage(int page)
{
    return m_videos->getWatchList(page);
}
