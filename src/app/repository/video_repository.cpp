/*
 * Connects the video screens to VideoApiService and to the local watch tables. Remote calls
 * convert each ApiResponse into a DataState through the shared helpers, discarding the body where
 * only success matters, while local calls pass the DAO's DbResult on unchanged. saveWatchData and
 * saveWatchingEpisode look a row up by post, season and episode, then insert it or update it under
 * the stored primary key. Progress rows not yet uploaded are replayed by saveUnsavedRemotelyData,
 * which runs only while TempDb says the user is signed in.
 */
#include "repository/video_repository.h"

#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/temp_db.h"
#include "repository/repository_result.h"

#include <QDateTime>
#include "utils/log.h"

namespace {

// Milliseconds since the epoch, the unit of WatchData::updatedAt and WatchedEpisode::time set
// below.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

VideoRepository::VideoRepository(std::shared_ptr<VideoApiService> api, std::shared_ptr<WatchDao> watchDao,
                                 std::shared_ptr<WatchedEpisodeDao> watchedEpisodeDao,
                                 std::shared_ptr<WatchedMovieDao> watchedMovieDao,
                                 std::shared_ptr<WatchingEpisodeDao> watchingEpisodeDao,
                                 std::shared_ptr<TempDb> tempDb)
    : m_api(std::move(api))
    , m_watchDao(std::move(watchDao))
    , m_watchedEpisodeDao(std::move(watchedEpisodeDao))
    , m_watchedMovieDao(std::move(watchedMovieDao))
    , m_watchingEpisodeDao(std::move(watchingEpisodeDao))
    , m_tempDb(std::move(tempDb))
{
}

// --- remote ------------------------------------------------------------------------------------

QCoro::Task<DataState<HomeSectionList>> VideoRepository::getHomeSections()
{
    auto response = co_await m_api->getHomeSections();
    // Only a successful answer replaces the cached sections in TempDb; a failure leaves the
    // previous ones in place and still reaches the caller with its message.
    if (response.status) {
        // A successful answer without sections shows an empty home: a failure here would stop the
        // start-up and keep the user out of everything else.
        if (!response.result)
            response.result = HomeSectionList{};
        m_tempDb->homeSections.set(*response.result);
    }
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getPostWithTaxonomy(QString taxonomy, qint64 termId,
                                                                          int genreId, QString type,
                                                                          QString orderBy, int imdb, int page)
{
    auto response = co_await m_api->getPostWithTaxonomy(std::move(taxonomy), termId, genreId, std::move(type),
                                                        std::move(orderBy), imdb, page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getPosts(QString archiveType, int genreId, int imdb,
                                                              QString orderBy, QString broadcastStatus,
                                                              QString dlboxType, QString isDubbed, QString free,
                                                              QString miniSerial, int page)
{
    auto response = co_await m_api->getPosts(std::move(archiveType), genreId, imdb, std::move(orderBy),
                                             std::move(broadcastStatus), std::move(dlboxType),
                                             std::move(isDubbed), std::move(free), std::move(miniSerial), page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getTop250Movies()
{
    auto response = co_await m_api->getTop250Movies();
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getTop250Series()
{
    auto response = co_await m_api->getTop250Series();
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::search(QString text, std::shared_ptr<CancelToken> cancelToken,
                                                            int page, AdvancedSearchFilters filters)
{
    // The cancel token is handed to the service unchanged; what a cancelled search returns is
    // decided there.
    auto response = co_await m_api->search(std::move(text), std::move(cancelToken), page, std::move(filters));
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<PostDetails>> VideoRepository::getPostDetails(qint64 postId)
{
    auto response = co_await m_api->getPostDetails(postId);
    // Converted with toRequiredDataState, the one call here that uses it; the list and like calls
    // use the other two helpers.
    co_return toRequiredDataState(std::move(response));
}

QCoro::Task<DataState<QList<Comment>>> VideoRepository::getComments(qint64 postId, int page)
{
    auto response = co_await m_api->getComments(postId, page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> VideoRepository::addComment(qint64 postId, QString text)
{
    auto response = co_await m_api->addComment(postId, std::move(text));
    // The body is dropped before conversion, so only the status and message reach the caller. The
    // same is done for the watch-list update, the watch status and the recently viewed deletion.
    response.result.reset();
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<LikeInfo>> VideoRepository::likePost(qint64 postId, QString action)
{
    auto response = co_await m_api->likePost(postId, std::move(action));
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<>> VideoRepository::updateWatchList(qint64 postId, QString action)
{
    auto response = co_await m_api->updateWatchList(postId, std::move(action));
    response.result.reset();
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getWatchList(int page)
{
    auto response = co_await m_api->getWatchList(page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> VideoRepository::saveWatchStatus(qint64 postId, QString status, int season, int episode)
{
    // The season and episode go to the service unchanged, unlike the play-status uploads below,
    // which add 1.
    auto response = co_await m_api->saveWatchStatus(postId, std::move(status), season, episode);
    response.result.reset();
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<QList<PlayStatus>>> VideoRepository::getRecentlyViewed(int page)
{
    auto response = co_await m_api->getRecentlyViewed(page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> VideoRepository::deleteRecentlyViewed(qint64 entryId)
{
    auto response = co_await m_api->deleteRecentlyViewed(entryId);
    response.result.reset();
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<QList<Post>>> VideoRepository::getListPosts(qint64 listId, int page)
{
    auto response = co_await m_api->getListPosts(listId, page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<void> VideoRepository::saveWatchStatusRemotely(qint64 postId, qint64 season, qint64 episode,
                                                           qint64 currentTime, qint64 duration)
{
    // The local season and episode are counted from 0 and the server's from 1, so season 0,
    // episode 4 is sent as 1 and 5, and the times are sent as given. The answer is ignored and
    // failures are not reported.
    const auto response = co_await m_api->savePlayStatus(postId, season + 1, episode + 1, currentTime, duration);
    Q_UNUSED(response);
}

QCoro::Task<void> VideoRepository::saveUnsavedRemotelyData()
{
    // Signed out, there is no account to upload to, so the rows stay unsent.
    if (!m_tempDb->isLoggedIn.value())
        co_return;
    const DbResult<QList<WatchData>> unsent = co_await m_watchDao->getUnsavedRemotelyData();
    // A failed read ends the replay quietly, and the rows are tried again on the next call.
    if (!unsent.ok())
        co_return;
    // Each row is a copy, so setting the flag below changes only what is written, not the list
    // read from the DAO.
    for (WatchData row : unsent.value()) {
        try {
            // Same numbering as the live upload: counted from 1, whole seconds.
            const auto response = co_await m_api->savePlayStatus(row.id, row.season + 1, row.episode + 1,
                                                                 row.time / 1000, row.duration / 1000);
            // The integer division truncates: a row with time 95500 ms is sent as 95 seconds. A
            // refused row is skipped without being marked.
            if (!response.status)
                continue; // stays unsent for the next replay
            // Marked only after the server accepted it, so a failure between upload and update
            // resends the row rather than losing it.
            row.isSavedRemotely = true;
            const DbResult<void> written = co_await m_watchDao->update(row);
            Q_UNUSED(written); // a row that could not be marked is simply offered again
        } catch (const std::exception &e) {
            // One row's failure must not stop the others.
            qCWarning(lcVideo).noquote() << "replaying a watch row failed:" << QString::fromUtf8(e.what());
        } catch (...) {
            qCWarning(lcVideo) << "replaying a watch row failed with an exception of unknown type";
        }
    }
}

// --- local -------------------------------------------------------------------------------------

QCoro::Task<DbResult<std::optional<WatchData>>> VideoRepository::getLatestWatchData(qint64 postId)
{
    auto result = co_await m_watchDao->getLatestById(postId);
    co_return result;
}

QCoro::Task<DbResult<std::optional<WatchData>>> VideoRepository::getWatchData(qint64 postId, qint64 season,
                                                                              qint64 episode)
{
    auto result = co_await m_watchDao->getData(postId, season, episode);
    co_return result;
}

QCoro::Task<DbResult<void>> VideoRepository::saveWatchData(WatchData &row)
{
    // Runs before the first suspension, so the caller's row carries the stamp on return; only the
    // copy is used afterwards.
    row.updatedAt = nowMs();
    WatchData given = row;
    // Rows are matched by post, season and episode; a read error is returned as is and nothing is
    // written.
    const DbResult<std::optional<WatchData>> stored = co_await m_watchDao->getData(given.id, given.season,
                                                                                   given.episode);
    if (!stored.ok())
        co_return DbResult<void>(stored.error());
    // No stored row, or one without a primary key, means a fresh insert through saveOrUpdate.
    if (!stored.value() || !stored.value()->pk) {
        auto inserted = co_await m_watchDao->saveOrUpdate(given);
        co_return inserted;
    }
    // The stored row's key is reused so the update overwrites that row. For example, if getData
    // returns pk 7 while pk 3 holds the same post, season and episode, row 7 is updated and row 3
    // deleted.
    const qint64 keep = *stored.value()->pk;
    given.pk = keep;
    const DbResult<void> updated = co_await m_watchDao->update(given);
    // A failed update returns before the cleanup, so any duplicates stay until the next successful
    // save.
    if (!updated.ok())
        co_return updated;
    auto cleaned = co_await m_watchDao->deleteDuplicatesExcept(given.id, given.season, given.episode, keep);
    co_return cleaned;
}

QCoro::Task<DbResult<void>> VideoRepository::deleteWatchDataWithId(qint64 postId)
{
    auto result = co_await m_watchDao->deleteWithId(postId);
    co_return result;
}

QCoro::Task<DbResult<std::optional<WatchingEpisode>>> VideoRepository::getWatchingEpisode(qint64 postId,
                                                                                          qint64 season,
                                                                                          qint64 episode)
{
    auto result = co_await m_watchingEpisodeDao->getEpisode(postId, season, episode);
    co_return result;
}

// Same lookup as saveWatchData, but with no timestamp and no removal of duplicates; a failed
// lookup is returned without writing.
QCoro::Task<DbResult<void>> VideoRepository::saveWatchingEpisode(WatchingEpisode row)
{
    const DbResult<std::optional<WatchingEpisode>> stored =
        co_await m_watchingEpisodeDao->getEpisode(row.id, row.season, row.episode);
    if (!stored.ok())
        co_return DbResult<void>(stored.error());
    if (!stored.value() || !stored.value()->pk) {
        auto inserted = co_await m_watchingEpisodeDao->insertEpisode(row);
        co_return inserted;
    }
    // Copying the key makes updateEpisode target the stored row rather than adding another.
    row.pk = stored.value()->pk;
    auto updated = co_await m_watchingEpisodeDao->updateEpisode(row);
    co_return updated;
}

QCoro::Task<DbResult<void>> VideoRepository::updateWatchingEpisode(WatchingEpisode row)
{
    auto result = co_await m_watchingEpisodeDao->updateEpisode(std::move(row));
    co_return result;
}

QCoro::Task<DbResult<void>> VideoRepository::deleteWatchingEpisode(WatchingEpisode row)
{
    auto result = co_await m_watchingEpisodeDao->deleteEpisode(std::move(row));
    co_return result;
}

QCoro::Task<DbResult<void>> VideoRepository::saveWatchedEpisode(WatchedEpisode row)
{
    // The watch time is stamped here each time, overwriting whatever the caller put in time.
    row.time = nowMs();
    auto result = co_await m_watchedEpisodeDao->insertWatchedEpisode(std::move(row));
    co_return result;
}

QCoro::Task<DbResult<QList<WatchedEpisode>>> VideoRepository::getWatchedEpisodes(qint64 postId)
{
    auto result = co_await m_watchedEpisodeDao->getWatchedEpisodes(postId);
    co_return result;
}

// Stored as given; unlike saveWatchedEpisode, no time is set here.
QCoro::Task<DbResult<void>> VideoRepository::saveWatchedMovie(WatchedMovie row)
{
    auto result = co_await m_watchedMovieDao->insertWatchedMovie(std::move(row));
    co_return result;
}
