/*
 * Thin coroutines over the video repository for watch progress. Each one copies the shared
 * pointers it needs into locals before its first wait, so it keeps running after the saver is
 * destroyed. save is serialised through the shared WatchSaveLock: a waiter sleeps on released
 * until busy is false, and LockRelease clears busy and signals on every way out of save.
 */
#include "core/watch_progress_saver.h"

#include "data/local/temp_db.h"
#include "repository/video_repository.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>

namespace {

// Milliseconds to whole seconds, halves away from zero.
qint64 roundedSeconds(qint64 ms)
{
    // For example, 1499 gives 1, 1500 gives 2 and -1500 gives -2.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

struct LockRelease
{
    std::shared_ptr<WatchSaveLock> lock;
    ~LockRelease()
    {
        lock->busy = false;
        Q_EMIT lock->released();
    }
};

} // namespace

WatchProgressSaver::WatchProgressSaver(std::shared_ptr<VideoRepository> video, std::shared_ptr<const TempDb> tempDb)
    : m_video(std::move(video)), m_tempDb(std::move(tempDb))
{
}

QCoro::Task<void> WatchProgressSaver::recordPlay(qint64 postId) const
{
    const auto video = m_video;
    const WatchedMovie played(postId, QDateTime::currentMSecsSinceEpoch());
    co_await video->saveWatchedMovie(played);
}

QCoro::Task<DbResult<std::optional<WatchData>>> WatchProgressSaver::storedRow(qint64 postId, qint64 season,
                                                                               qint64 episode) const
{
    const auto video = m_video;
    auto read = co_await video->getWatchData(postId, season, episode);
    co_return read;
}

QCoro::Task<DbResult<std::optional<WatchData>>> WatchProgressSaver::save(WatchData row) const
{
    const auto video = m_video;
    const auto lock = m_lock;
    // A loop rather than one wait, because another waiter woken by the same signal may take the
    // lock first.
    while (lock->busy)
        co_await qCoro(lock.get(), &WatchSaveLock::released);
    lock->busy = true;
    const LockRelease release{lock};

    const auto saved = co_await video->saveWatchData(row);
    if (!saved.ok())
        co_return DbResult<std::optional<WatchData>>(saved.error());
    auto readBack = co_await video->getWatchData(row.id, row.season, row.episode);
    co_return readBack;
}

QCoro::Task<void> WatchProgressSaver::uploadWatched(qint64 postId, qint64 season, qint64 episode, qint64 positionMs,
                                                    qint64 durationMs) const
{
    const auto video = m_video;
    // When not signed in, nothing is sent and the call is not kept for later.
    if (!m_tempDb->isLoggedIn.value())
        co_return;
    co_await video->saveWatchStatusRemotely(postId, season, episode, roundedSeconds(positionMs),
                                            roundedSeconds(durationMs));
}

QCoro::Task<DbResult<void>> WatchProgressSaver::forget(qint64 postId) const
{
    const auto video = m_video;
    auto deleted = co_await video->deleteWatchDataWithId(postId);
    co_return deleted;
}

QCoro::Task<void> WatchProgressSaver::pushUnsent() const
{
    const auto video = m_video;
    co_await video->saveUnsavedRemotelyData();
}

qint64 WatchProgressSaver::resumePositionMs(const WatchData &row)
{
    if (row.time < 1)
        return 0;
    // For example, a duration of 7200000 with a time of 3600 gives 3600000; a time of 3600000 is
    // not below 7200 and is returned as it is, as is any time when the duration is 0.
    if (row.duration > 0 && row.time < row.duration / 1000)
        return row.time * 1000;
    return row.time;
}
