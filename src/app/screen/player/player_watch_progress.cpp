/*
 * Keeps a player session's watch progress. A periodic tick stores the playing item's row through
 * the saver and, for series, asks the bloc to save the watching episode. Reaching the threshold
 * uploads the watch, stores a remote-saved row, forgets the post's progress and marks the episode
 * watched. Each step reads the item through the playing callback when it runs, and the item
 * counter bumped by beginItem lets steps that waited across an item change drop their results.
 * Release disconnects from the bloc and starts the last flush, whose shared watch object lets a
 * later flush wait for the first.
 */
#include "screen/player/player_watch_progress.h"

#include "repository/video_repository.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_timer.h"
#include "utils/log.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QHash>

namespace {

QString episodeKey(qint64 season, qint64 episode)
{
    // Season 2 episode 5 gives "2:5", so each pair maps to one key.
    return QString::number(season) + QLatin1Char(':') + QString::number(episode);
}

// The last flush of a session: stores the row taken when it started, then sends what is unsent. It
// holds copies of what it needs, so it runs on after the session is gone; a second caller waits for
// the running one. Answers the row stored.
QCoro::Task<std::optional<WatchData>> flushProgress(std::shared_ptr<PlayerFlushWatch> watch, WatchProgressSaver saver,
                                                    std::optional<WatchData> row, bool local)
{
    // started is set before the first wait, so a call made while the first flush is suspended
    // takes this branch.
    if (watch->started) {
        // A second leave waits for the running flush instead of closing before it ends.
        if (!watch->done)
            co_await qCoro(watch.get(), &PlayerFlushWatch::finished);
        // The waiting caller answers no row; only the first flush reports what it stored.
        co_return std::nullopt;
    }
    watch->started = true;
    std::optional<WatchData> stored;
    // A local item stores nothing, but still reaches done and finished, so waiters resume.
    if (!local) {
        try {
            if (row) {
                const auto readBack = co_await saver.save(std::move(*row));
                if (readBack.ok())
                    stored = readBack.value();
            }
            // Unsent rows are pushed even when no row was taken or its store answered an error.
            co_await saver.pushUnsent();
        } catch (const std::exception &e) {
            // Leaving never fails on the progress.
            qCWarning(lcPlayer).noquote() << "saving progress on leaving failed:" << QString::fromUtf8(e.what());
        } catch (...) {
            qCWarning(lcPlayer) << "saving progress on leaving failed with an exception of unknown type";
        }
    }
    // Reached after every caught failure as well, so a second caller waiting on finished resumes.
    watch->done = true;
    Q_EMIT watch->finished();
    co_return stored;
}

} // namespace

PlayerWatchProgress::PlayerWatchProgress(std::function<PlayingItem()> playing, std::shared_ptr<VideoRepository> video,
                                         std::shared_ptr<const TempDb> tempDb, PlayerBloc *bloc,
                                         PlayerTimerSource &timers, QObject *parent)
    : BlocBase(lcPlayer(), parent), m_playing(std::move(playing)), m_video(video), m_saver(std::move(video), std::move(tempDb)),
      m_bloc(bloc), m_timer(timers.createTimer(this))
{
    // Each timeout starts a tick; its task is not awaited here.
    connect(m_timer, &PlayerTimer::timeout, this, [this] { tick(); });
    if (bloc) {
        // Only successful watching-episode saves are taken from the bloc's states; any other state
        // is ignored.
        m_blocListener = connect(bloc, &BlocBase::stateChanged, this, [this, bloc] {
            const auto *saved = std::get_if<PlayerSaveWatchingEpisodeSuccess>(&bloc->state());
            if (!saved)
                return;
            // An answer for an episode that is no longer playing is not this episode's row.
            const WatchingEpisode &row = saved->watchingEpisode;
            const PlayingItem now = m_playing();
            if (row.id == now.postId && row.season == now.season && row.episode == now.episode)
                m_watchingEpisode = row;
        });
    }
}

void PlayerWatchProgress::release()
{
    // The bloc listener is cut before the flush, so no further bloc state reaches this object
    // while it closes.
    disconnect(m_blocListener);
    flush();
}

void PlayerWatchProgress::beginItem()
{
    // Bumping the counter makes every waiting step that kept the old value drop its result.
    ++m_item;
    m_thresholdReached = false;
    m_watchingEpisode.reset();
    // Without the saved row the next store builds a row with no key instead of reusing the
    // previous item's.
    m_savedRow.reset();
}

void PlayerWatchProgress::restart()
{
    m_timer->stop();
    // A periodic start: the tick repeats every interval until stopped.
    m_timer->start(interval, true);
}

void PlayerWatchProgress::stop()
{
    m_timer->stop();
}

bool PlayerWatchProgress::isAtThreshold() const
{
    // For a 600000 ms item the threshold is (4800000 + 5) / 10 = 480000 ms; a duration below 1 ms
    // never counts as reached.
    const PlayingItem item = m_playing();
    if (item.durationMs < 1)
        return false;
    // duration × 0.8 rounded half away from zero; 8 × duration is even, so no half occurs.
    return item.positionMs >= (item.durationMs * 8 + 5) / 10;
}

WatchData PlayerWatchProgress::buildRow(const PlayingItem &item) const
{
    std::optional<qint64> pk;
    // The stored key is reused only for the same post, row season and episode; otherwise the row
    // goes without a key.
    if (m_savedRow && m_savedRow->id == item.postId && m_savedRow->season == item.rowSeason()
        && m_savedRow->episode == item.episode)
        pk = m_savedRow->pk;
    // value() gives an empty string for a missing entry, so a short info list still builds a row.
    return WatchData(pk, item.postId, movieTypeName(item.type), item.itemInfo.value(0), item.itemInfo.value(1),
                     item.positionMs, item.durationMs, item.rowSeason(), item.episode, item.audioTrack,
                     item.subtitleTrack, 0);
}

BlocTask<> PlayerWatchProgress::tick()
{
    // Local items have nothing to store.
    if (m_playing().local)
        co_return;
    // After the threshold the ticks have nothing left to do, so the timer is stopped.
    if (m_thresholdReached) {
        m_timer->stop();
        co_return;
    }
    // The item at the start tells, after each wait, whether another item began.
    const int item = m_item;
    try {
        if (isAtThreshold()) {
            co_await onReachedThreshold();
            // The timer is stopped only if the same item still plays; a newer item keeps its
            // ticks.
            if (m_item == item)
                m_timer->stop();
            co_return;
        }
        const bool saved = co_await store(false);
        // A failed store or a newer item skips the watching-episode update.
        if (!saved || m_item != item)
            co_return;
        if (m_playing().series)
            sendWatchingEpisode();
    } catch (const BlocClosed &) {
        // A closed bloc ends the tick at its wait and is passed on, not logged.
        throw;
    } catch (const std::exception &e) {
        // A failed tick is followed by the next one.
        qCWarning(lcPlayer).noquote() << "saving watch progress failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "saving watch progress failed with an exception of unknown type";
    }
}

void PlayerWatchProgress::sendWatchingEpisode()
{
    // Without a bloc, absent or destroyed, nothing is sent.
    if (!m_bloc)
        return;
    const PlayingItem item = m_playing();
    std::optional<qint64> pk;
    if (m_watchingEpisode)
        pk = m_watchingEpisode->pk;
    PlayerSaveWatchingEpisodeEvent event;
    event.watchingEpisode = WatchingEpisode(pk, item.postId, item.season, item.episode, item.positionMs,
                                            item.durationMs, movieTypeName(item.type));
    // isNew follows whether a watching row is known; its key returns through the bloc's success
    // state, taken in the constructor.
    event.isNew = !m_watchingEpisode.has_value();
    m_bloc->add(event);
}

BlocTask<> PlayerWatchProgress::save(bool isSavedRemotely)
{
    co_await store(isSavedRemotely);
}

BlocTask<bool> PlayerWatchProgress::store(bool isSavedRemotely)
{
    const PlayingItem playing = m_playing();
    // These early returns answer true, so tick treats them as a success.
    if (playing.local)
        co_return true;
    // After the threshold only the remote-saved store from onReachedThreshold goes through.
    if (m_thresholdReached && !isSavedRemotely)
        co_return true;
    if (playing.positionMs < 1)
        co_return true;

    WatchData row = buildRow(playing);
    row.isSavedRemotely = isSavedRemotely;
    const int item = m_item;
    const auto readBack = co_await m_saver.save(std::move(row));
    if (!readBack.ok())
        co_return false;
    // A row read after another item started belongs to the earlier item.
    if (m_item == item)
        m_savedRow = readBack.value();
    co_return true;
}

BlocTask<> PlayerWatchProgress::onReachedThreshold()
{
    const PlayingItem playing = m_playing();
    if (playing.local || m_thresholdReached)
        co_return;
    // Set before any wait, so a tick or a second call arriving meanwhile returns at once.
    m_thresholdReached = true;
    m_timer->stop();

    const qint64 season = playing.rowSeason();
    const qint64 episode = playing.episode;
    const int item = m_item;
    try {
        // The watch is uploaded first; an item change during the upload ends the step before
        // anything is stored.
        co_await m_saver.uploadWatched(playing.postId, season, episode, playing.positionMs, playing.durationMs);
        if (m_item != item)
            co_return;
        // store(true) passes the threshold check that holds back ordinary stores.
        const bool saved = co_await store(true);
        if (!saved)
            co_return;
        // The post's progress is forgotten next; the saved row is dropped only while it still
        // belongs to the same item.
        const auto deleted = co_await m_saver.forget(playing.postId);
        if (!deleted.ok())
            co_return;
        if (m_item == item)
            m_savedRow.reset();
        // For a film markEpisodeWatched returns at once, as it handles series only.
        co_await markEpisodeWatched(season, episode);
    } catch (const BlocClosed &) {
        throw;
    } catch (const std::exception &e) {
        // The upload is made once and not retried; nothing is shown.
        qCWarning(lcPlayer).noquote() << "marking the episode watched failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "marking the episode watched failed with an exception of unknown type";
    }
}

bool PlayerWatchProgress::isEpisodeWatched(int season, int episode) const
{
    // A linear scan over the rows loaded from the repository and those kept this session.
    for (const WatchedEpisode &row : m_watchedEpisodes) {
        if (row.season == season && row.episode == episode)
            return true;
    }
    return false;
}

BlocTask<bool> PlayerWatchProgress::markEpisodeWatched(qint64 season, qint64 episode)
{
    const PlayingItem playing = m_playing();
    if (!playing.series || playing.local)
        co_return true;
    // Season and episode are narrowed to int for the comparison.
    if (isEpisodeWatched(static_cast<int>(season), static_cast<int>(episode)))
        co_return true;

    const auto video = m_video;
    const qint64 id = playing.postId;
    WatchedEpisode row(std::nullopt, id, season, episode, QStringLiteral("subtitle"),
                       QDateTime::currentMSecsSinceEpoch());
    // Held before the write, so the start of playback and the threshold never store it twice.
    m_watchedEpisodes.append(row);
    const auto stored = co_await video->saveWatchedEpisode(row);
    if (!stored.ok()) {
        // A failed write takes back the row added above; scanning from the end removes the latest
        // matching entry.
        for (qsizetype i = m_watchedEpisodes.size() - 1; i >= 0; --i) {
            if (m_watchedEpisodes[i].season == season && m_watchedEpisodes[i].episode == episode) {
                m_watchedEpisodes.removeAt(i);
                break;
            }
        }
        co_return false;
    }

    std::optional<WatchingEpisode> watching;
    // The kept watching row is used when it matches; otherwise it is read from the repository, and
    // with none there is nothing to delete.
    if (m_watchingEpisode && m_watchingEpisode->season == season && m_watchingEpisode->episode == episode)
        watching = m_watchingEpisode;
    if (!watching) {
        const auto read = co_await video->getWatchingEpisode(id, season, episode);
        if (!read.ok())
            co_return false;
        watching = read.value();
    }
    if (!watching)
        co_return true;
    const auto deleted = co_await video->deleteWatchingEpisode(*watching);
    if (!deleted.ok())
        co_return false;
    // The kept watching row is dropped only when it is the one just deleted.
    if (m_watchingEpisode && m_watchingEpisode->season == watching->season
        && m_watchingEpisode->episode == watching->episode)
        m_watchingEpisode.reset();
    co_return true;
}

BlocTask<> PlayerWatchProgress::loadWatchedEpisodes()
{
    const PlayingItem playing = m_playing();
    if (!playing.series || playing.local)
        co_return;
    const auto video = m_video;
    const auto read = co_await video->getWatchedEpisodes(playing.postId);
    if (!read.ok())
        co_return;

    // Rows merge by season and episode: repository rows first, then the session's, which replace a
    // same-pair row in place. Stored 1:1, 1:2 and kept 1:2, 2:1 give 1:1, the kept 1:2, then 2:1.
    QList<WatchedEpisode> merged;
    QHash<QString, qsizetype> positions;
    const auto add = [&](const WatchedEpisode &row) {
        const QString key = episodeKey(row.season, row.episode);
        const auto found = positions.constFind(key);
        if (found != positions.constEnd()) {
            merged[*found] = row;
        } else {
            positions.insert(key, merged.size());
            merged.append(row);
        }
    };
    for (const WatchedEpisode &row : read.value())
        add(row);
    for (const WatchedEpisode &row : std::as_const(m_watchedEpisodes))
        add(row);
    m_watchedEpisodes = merged;
}

QCoro::Task<std::optional<WatchData>> PlayerWatchProgress::flush()
{
    // The row is taken now: the flush runs on without the session.
    const PlayingItem playing = m_playing();
    std::optional<WatchData> row;
    // Only the first flush stops the timer and takes a row; later calls pass no row and wait in
    // flushProgress.
    if (!m_flushWatch->started) {
        m_timer->stop();
        // No row is taken for a local item, after the threshold, or before playback has a
        // position.
        if (!playing.local && !m_thresholdReached && playing.positionMs >= 1)
            row = buildRow(playing);
    }
    // The watch and a copy of the saver go by value, so the coroutine keeps them after this object
    // is gone.
    return flushProgress(m_flushWatch, m_saver, std::move(row), playing.local);
}
