#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watched_movie.h"
#include "data/local/database/model/watching_episode.h"
#include "data/remote/api_service/video_api_service.h"
#include "utils/data_state.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

class TempDb;
class WatchDao;
class WatchedEpisodeDao;
class WatchedMovieDao;
class WatchingEpisodeDao;

// What the screens call for the catalogue, a title, comments and collections, and the local
// watch progress. Remote operations never throw: each answer becomes a DataState. A list answered
// successfully without one succeeds without data (an empty list); the title's details fail when
// the service answers success without them. Local operations hand the database's result back
// unchanged, errors included.
class VideoRepository
{
public:
    VideoRepository(std::shared_ptr<VideoApiService> api, std::shared_ptr<WatchDao> watchDao,
                    std::shared_ptr<WatchedEpisodeDao> watchedEpisodeDao,
                    std::shared_ptr<WatchedMovieDao> watchedMovieDao,
                    std::shared_ptr<WatchingEpisodeDao> watchingEpisodeDao, std::shared_ptr<TempDb> tempDb);

    // --- remote --------------------------------------------------------------------------------
    // On success TempDb::homeSections takes the list first; an answer without one is an empty list.
    QCoro::Task<DataState<HomeSectionList>> getHomeSections();
    QCoro::Task<DataState<QList<Post>>> getPostWithTaxonomy(QString taxonomy, qint64 termId, int genreId,
                                                            QString type, QString orderBy, int imdb, int page);
    // The flags are the archive filter's texts ("on" or empty), sent unchanged.
    QCoro::Task<DataState<QList<Post>>> getPosts(QString archiveType, int genreId, int imdb, QString orderBy,
                                                 QString broadcastStatus, QString dlboxType, QString isDubbed,
                                                 QString free, QString miniSerial, int page);
    QCoro::Task<DataState<QList<Post>>> getTop250Movies();
    QCoro::Task<DataState<QList<Post>>> getTop250Series();
    // Cancelling the token abandons the request; the answer is then a DataError.
    QCoro::Task<DataState<QList<Post>>> search(QString text, std::shared_ptr<CancelToken> cancelToken, int page,
                                               AdvancedSearchFilters filters = {});
    QCoro::Task<DataState<PostDetails>> getPostDetails(qint64 postId);
    QCoro::Task<DataState<QList<Comment>>> getComments(qint64 postId, int page);
    QCoro::Task<DataState<>> addComment(qint64 postId, QString text);
    // The vote counts after the vote; a success may carry none (the vote still counts).
    QCoro::Task<DataState<LikeInfo>> likePost(qint64 postId, QString action);
    QCoro::Task<DataState<>> updateWatchList(qint64 postId, QString action);
    QCoro::Task<DataState<QList<Post>>> getWatchList(int page);
    QCoro::Task<DataState<>> saveWatchStatus(qint64 postId, QString status, int season, int episode);
    QCoro::Task<DataState<QList<PlayStatus>>> getRecentlyViewed(int page);
    QCoro::Task<DataState<>> deleteRecentlyViewed(qint64 entryId);
    QCoro::Task<DataState<QList<Post>>> getListPosts(qint64 listId, int page);

    // Live upload while playing: season and episode are indexes, sent plus one; times in seconds.
    // The answer is not examined.
    QCoro::Task<void> saveWatchStatusRemotely(qint64 postId, qint64 season, qint64 episode, qint64 currentTime,
                                              qint64 duration);
    // Signed in only: sends every unsent progress row, one after the other, and marks a row sent
    // only when the service answered with a true status. Never throws.
    QCoro::Task<void> saveUnsavedRemotelyData();

    // --- local ---------------------------------------------------------------------------------
    QCoro::Task<DbResult<std::optional<WatchData>>> getLatestWatchData(qint64 postId);
    QCoro::Task<DbResult<std::optional<WatchData>>> getWatchData(qint64 postId, qint64 season, qint64 episode);
    // Stamps `row.updatedAt` with now (the caller's row keeps it) and keeps one row per title,
    // season and episode when one was stored already.
    QCoro::Task<DbResult<void>> saveWatchData(WatchData &row);
    QCoro::Task<DbResult<void>> deleteWatchDataWithId(qint64 postId);
    QCoro::Task<DbResult<std::optional<WatchingEpisode>>> getWatchingEpisode(qint64 postId, qint64 season,
                                                                             qint64 episode);
    QCoro::Task<DbResult<void>> saveWatchingEpisode(WatchingEpisode row);
    QCoro::Task<DbResult<void>> updateWatchingEpisode(WatchingEpisode row);
    QCoro::Task<DbResult<void>> deleteWatchingEpisode(WatchingEpisode row);
    // Sets the row's time to now before inserting it.
    QCoro::Task<DbResult<void>> saveWatchedEpisode(WatchedEpisode row);
    QCoro::Task<DbResult<QList<WatchedEpisode>>> getWatchedEpisodes(qint64 postId);
    QCoro::Task<DbResult<void>> saveWatchedMovie(WatchedMovie row);

private:
    std::shared_ptr<VideoApiService> m_api;
    std::shared_ptr<WatchDao> m_watchDao;
    std::shared_ptr<WatchedEpisodeDao> m_watchedEpisodeDao;
    std::shared_ptr<WatchedMovieDao> m_watchedMovieDao;
    std::shared_ptr<WatchingEpisodeDao> m_watchingEpisodeDao;
    std::shared_ptr<TempDb> m_tempDb;
};
