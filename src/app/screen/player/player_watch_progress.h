#pragma once

#include "core/bloc.h"
#include "core/watch_progress_saver.h"
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watching_episode.h"
#include "data/remote/model/videos/movie_type.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PlayerBloc;
class PlayerTimer;
class PlayerTimerSource;
class TempDb;
class VideoRepository;

// The item being played, as the progress reads it when it stores something.
struct PlayingItem
{
    qint64 postId = 0;
    bool series = false;
    bool local = false;
    int season = 0;
    int episode = 0;
    MovieType type = MovieType::subtitle;
    QStringList itemInfo; // quality, quality code
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    int audioTrack = -1;
    int subtitleTrack = -1;

    // The season of the stored rows: a film's rows have -1.
    qint64 rowSeason() const { return series ? season : WatchProgressSaver::filmSeason; }
};

// Tells whoever waits that a session's progress flush has ended; outlives the session so a flush
// started by the disposal can still report.
class PlayerFlushWatch : public QObject
{
    Q_OBJECT

public:
    bool started = false;
    bool done = false;

Q_SIGNALS:
    void finished();
};

// The watch progress of one player session: the stored row every 10 s, the watch threshold and its
// upload, the episodes marked watched, the row of the episode being watched, and the last flush.
// Closing it (with its session) stops the ticks and starts the last flush, which runs on alone;
// every other step still waiting ends at its wait.
class PlayerWatchProgress : public BlocBase
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds interval{10000};

    PlayerWatchProgress(std::function<PlayingItem()> playing, std::shared_ptr<VideoRepository> video,
                        std::shared_ptr<const TempDb> tempDb, PlayerBloc *bloc, PlayerTimerSource &timers,
                        QObject *parent = nullptr);

    // A new item plays: what was kept of the previous one is dropped and its late answers ignored.
    void beginItem();
    // (Re)starts the 10 s tick.
    void restart();
    void stop();

    BlocTask<> tick();
    bool isAtThreshold() const;
    BlocTask<> onReachedThreshold();
    BlocTask<> save(bool isSavedRemotely = false);
    // The episode is marked watched (once), and its watching row goes.
    BlocTask<bool> markEpisodeWatched(qint64 season, qint64 episode);
    BlocTask<> loadWatchedEpisodes();
    // Starts the last flush (once; later calls wait for it); answers the row it stored.
    QCoro::Task<std::optional<WatchData>> flush();

    bool isEpisodeWatched(int season, int episode) const;
    bool thresholdReached() const { return m_thresholdReached; }
    const WatchProgressSaver &saver() const { return m_saver; }
    const std::optional<WatchData> &savedRow() const { return m_savedRow; }
    void setSavedRow(std::optional<WatchData> row) { m_savedRow = std::move(row); }
    const std::optional<WatchingEpisode> &watchingEpisode() const { return m_watchingEpisode; }
    const QList<WatchedEpisode> &watchedEpisodes() const { return m_watchedEpisodes; }
    std::shared_ptr<PlayerFlushWatch> flushWatch() const { return m_flushWatch; }

protected:
    void release() override;

private:
    // save()'s body: false when the store failed.
    BlocTask<bool> store(bool isSavedRemotely);
    void sendWatchingEpisode();
    WatchData buildRow(const PlayingItem &item) const;

    std::function<PlayingItem()> m_playing;
    std::shared_ptr<VideoRepository> m_video;
    WatchProgressSaver m_saver;
    QPointer<PlayerBloc> m_bloc;
    PlayerTimer *m_timer = nullptr;
    QMetaObject::Connection m_blocListener;

    // Counts the items played; a step that waited drops its result when another item started.
    int m_item = 0;
    bool m_thresholdReached = false;
    std::optional<WatchData> m_savedRow;
    std::optional<WatchingEpisode> m_watchingEpisode;
    QList<WatchedEpisode> m_watchedEpisodes;
    std::shared_ptr<PlayerFlushWatch> m_flushWatch = std::make_shared<PlayerFlushWatch>();
};
