#pragma once

#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watching_episode.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/engine/media_engine.h"
#include "screen/player/next_episode.h"
#include "screen/player/player_args.h"
#include "screen/player/player_choice.h"
#include "screen/player/player_controls.h"
#include "screen/player/player_menus.h"
#include "screen/player/player_settings.h"
#include "screen/player/player_timer.h"
#include "screen/player/player_watch_progress.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppRepository;
class VideoRepository;
class ScreenSaverInhibitor;

// The wake-ups the session's waiting steps wait for. Kept apart from the session: the wake-up of a
// step is delivered later through this object, so a session destroyed while a step waits hands it
// over, and the step still wakes, finds its session closed and ends.
class PlayerWaits : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void streamWaitEnded();
    void resumeAnswered(bool resume);
};

// The player screen's life cycle and playback: start, the engine's streams, resume, quality and
// episode switches, leaving and disposal. The view only draws it and forwards input. Its pieces are
// its children and close with it: the controls over the picture (PlayerControls), the menus and
// their track models (PlayerMenus), the subtitle style and stored speed (PlayerSettings, through
// the PlayerBloc) and the watch progress (PlayerWatchProgress). It is a bloc of the screen kit: a
// step that waits ends at that wait once the session is closed, so no step checks by hand that its
// session still lives. What is chosen to play follows PlayerChoice, the next episode NextEpisode.
// Effects: Ask when it offers to resume (its one question, answered through answerResume()), Leave
// once the back button's flush has ended.
class PlayerSession : public BlocBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screen host")

    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionMsChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY durationMsChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool videoReady READ videoReady NOTIFY videoReadyChanged)
    Q_PROPERTY(QString qualityCode READ qualityCode NOTIFY qualityCodeChanged)
    Q_PROPERTY(int qualityIndex READ qualityIndex NOTIFY qualityCodeChanged)
    Q_PROPERTY(bool isSeries READ isSeries CONSTANT)
    Q_PROPERTY(bool isLocalPlayback READ isLocalPlayback CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString displayTitle READ displayTitle CONSTANT)
    Q_PROPERTY(QString displaySubtitle READ displaySubtitle NOTIFY episodeChanged)
    Q_PROPERTY(int seasonIndex READ seasonIndex NOTIFY episodeChanged)
    Q_PROPERTY(int episodeIndex READ episodeIndex NOTIFY episodeChanged)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY episodeChanged)
    // The controls over the picture: shown, locked, the panel, the pill, the labels, full screen.
    Q_PROPERTY(PlayerControls *controls READ controls CONSTANT)
    Q_PROPERTY(bool tracksLoaded READ tracksLoaded NOTIFY tracksChanged)
    // The quality, audio, subtitle and speed menus.
    Q_PROPERTY(PlayerMenus *menus READ menus CONSTANT)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    // The subtitle style and the stored speed.
    Q_PROPERTY(PlayerSettings *settings READ settings CONSTANT)
    Q_PROPERTY(QStringList subtitleLines READ subtitleLines NOTIFY subtitleLinesChanged)

public:
    using Micros = std::chrono::microseconds;

    static constexpr std::chrono::milliseconds streamWait{30000};
    static constexpr std::chrono::milliseconds qualitySwitchStreamWait{20000};
    // The next-episode pill shows from this much time left.
    static constexpr qint64 nextEpisodeLeadMs = NextEpisode::leadMs;

    PlayerSession(PlayerArgs args, PlayerBloc *bloc, std::shared_ptr<AppRepository> app,
                  std::shared_ptr<VideoRepository> video, std::shared_ptr<const TempDb> tempDb, MediaEngine *engine,
                  QObject *parent = nullptr, std::shared_ptr<PlayerTimerSource> timers = {});
    ~PlayerSession() override;

    // --- what the view calls -------------------------------------------------------------------
    // The start sequence: preferences, playback, streams, timers. Runs once.
    Q_INVOKABLE void start();
    // The resume dialog's answer; closing the dialog outside answers false.
    Q_INVOKABLE void answerResume(bool resume);
    // Back button and back navigation: flush the progress, then ask the view to close.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void forward10();
    Q_INVOKABLE void replay10();
    Q_INVOKABLE void setVolume(double volume);

    // Episode chooser: whether the watched rows hold that episode (of any type).
    Q_INVOKABLE bool isEpisodeWatched(int season, int episode) const
    {
        return m_progress->isEpisodeWatched(season, episode);
    }
    // The episode chooser's marks while the session is open; none once it has closed, as its rows go
    // with it.
    std::function<bool(int, int)> watchedMarks()
    {
        return whileOpen([this] {
            return std::function<bool(int, int)>(
                [this](int season, int episode) { return isEpisodeWatched(season, episode); });
        });
    }
    // Episode chooser's choice; `typeIndex` is a MovieType index.
    Q_INVOKABLE void selectEpisode(int season, int episode, int typeIndex);
    Q_INVOKABLE void skipNextEpisode();
    Q_INVOKABLE QString formatDuration(qint64 ms) const { return formatPlayerDuration(ms); }
    // Seek bar: to a whole second of the item, clamped into it; shows the seek label.
    Q_INVOKABLE void seekToSeconds(double seconds);

    // Disposal is close(): it stops listening, cancels the timers, then flushes the progress without
    // waiting and disposes the engine after it. Every step still waiting ends at its wait. The
    // destructor runs it when not done yet. Losing the engine closes the session too.
    void dispose() { close(); }
    // Outlives the session: tells when the last progress flush (after which the engine is
    // disposed) has ended.
    std::shared_ptr<PlayerFlushWatch> flushWatch() const { return m_progress->flushWatch(); }

    // --- the screen's operations ---------------------------------------------------------------
    // The speed menu's choice: a stored speed is kept as the preference, others last this visit.
    void chooseRate(double rate);
    QUrl getPlayLink();
    BlocTask<> onQualityChosen(int index, bool wasPlaying);
    BlocTask<> onEpisodeSelected(int season, int episode, MovieType type);
    bool hasNextEpisode() const;
    void skipToNextEpisode();
    BlocTask<> leavePlayer();
    QList<MediaTrack> usableAudioTracks() const { return m_menus->audioTracks()->tracks(); }
    QList<MediaTrack> usableSubtitleTracks() const { return m_menus->subtitleTracks()->tracks(); }
    int currentAudioTrackIndex() const { return m_menus->currentAudioRow(); }
    int currentSubtitleTrackIndex() const { return m_menus->currentSubtitleRow(); }
    static qint64 resumePositionFromWatchData(const WatchData &row); // milliseconds
    static QString formatPlayerDuration(qint64 ms) { return PlayerControls::formatDuration(ms); }
    static QString clearTitle(const QString &title) { return PlayerChoice::latinTitle(title); }

    // Watch progress.
    PlayerWatchProgress *progress() const { return m_progress; }
    bool isAtWatchThreshold() const { return m_progress->isAtThreshold(); }

    // --- state ---------------------------------------------------------------------------------
    qint64 positionMs() const { return m_positionMs; }
    qint64 durationMs() const { return m_durationMs; }
    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    bool videoReady() const { return m_videoReady; }
    QString qualityCode() const { return m_qualityCode; }
    int qualityIndex() const { return m_qualityIndex; }
    bool isSeries() const;
    bool isLocalPlayback() const { return m_args.isLocalPlayback(); }
    QString title() const { return m_args.post.title; }
    // The header's title: the Latin part of the service's title; a downloaded file's own name whole
    // (made here, with the season and episode words in Persian).
    QString displayTitle() const
    {
        return isLocalPlayback() ? m_args.post.title.trimmed() : clearTitle(m_args.post.title);
    }
    QString displaySubtitle() const;
    int seasonIndex() const { return m_seasonIndex; }
    int episodeIndex() const { return m_episodeIndex; }
    MovieType type() const { return m_type; }
    int typeIndex() const { return static_cast<int>(m_type); }
    PlayerControls *controls() const { return m_controls; }
    bool tracksLoaded() const { return m_menus->tracksLoaded(); }
    PlayerMenus *menus() const { return m_menus; }
    double volume() const { return m_volume; }
    double rate() const { return m_rate; }
    PlayerSettings *settings() const { return m_settings; }
    QStringList subtitleLines() const { return m_subtitleLines; }
    // Whether the session holds the display awake (playing, not disposed).
    bool keepsDisplayAwake() const;
    int defaultQualityPreference() const { return m_defaultQualityPreference; }
    bool thresholdReached() const { return m_progress->thresholdReached(); }
    bool flushed() const { return m_progress->flushWatch()->started; }
    const std::optional<WatchData> &savedWatchRow() const { return m_progress->savedRow(); }
    const std::optional<WatchingEpisode> &watchingEpisodeRow() const { return m_progress->watchingEpisode(); }
    const QList<WatchedEpisode> &watchedEpisodes() const { return m_progress->watchedEpisodes(); }
    const PlayerArgs &args() const { return m_args; }

Q_SIGNALS:
    void positionMsChanged();
    void durationMsChanged();
    void playingChanged();
    void bufferingChanged();
    void videoReadyChanged();
    void qualityCodeChanged();
    void episodeChanged();
    void tracksChanged();
    void volumeChanged();
    void rateChanged();
    void subtitleLinesChanged();
    // The start sequence ended (played, or gave up).
    void startFinished();

protected:
    void release() override;

private:
    BlocTask<> initPlayback();
    // Seeking and play/pause take input unless the controls are locked or the engine is gone.
    bool takesPlaybackInput() const;
    // To a position of the item; its time shows in the seek label.
    void seekTo(qint64 targetMs);
    std::optional<std::pair<int, int>> nextEpisode() const;
    qint64 seasonForRows() const { return isSeries() ? m_seasonIndex : -1; }
    BlocTask<> waitForStream(std::chrono::milliseconds limit);
    // The stream wait ends: a duration came, the time ran out, or the session closed.
    void endStreamWait();
    void listenToEngine();
    void stopListening();
    void onEnginePosition(Micros position);
    void onEngineDuration(Micros duration);
    void onEnginePlaying(bool playing);
    void onEngineCompleted(bool completed);
    void onEngineTracks(const MediaTracks &tracks);
    void updateNextEpisodeShown();
    void setQuality(int index, QString code);
    const Season *currentSeason() const;
    QStringList currentItemInfo() const;
    PlayingItem playingItem() const;
    qint64 enginePositionMs() const;
    qint64 engineDurationMs() const;

    PlayerArgs m_args;
    std::shared_ptr<AppRepository> m_app;
    std::shared_ptr<VideoRepository> m_video;
    QPointer<MediaEngine> m_engine;
    std::shared_ptr<PlayerTimerSource> m_timerSource;

    PlayerTimer *m_streamTimer = nullptr;
    // Not a child: a session destroyed while a step waits lets it go later (see the destructor).
    PlayerWaits *m_waits = nullptr;
    ScreenSaverInhibitor *m_screenSaver = nullptr;
    PlayerWatchProgress *m_progress = nullptr;
    PlayerSettings *m_settings = nullptr;
    PlayerMenus *m_menus = nullptr;
    PlayerControls *m_controls = nullptr;
    QList<QMetaObject::Connection> m_engineConnections;

    bool m_started = false;
    bool m_leaving = false;
    int m_seasonIndex = 0;
    int m_episodeIndex = 0;
    MovieType m_type = MovieType::subtitle;
    int m_qualityIndex = -1;
    int m_defaultQualityPreference = 3;
    QString m_qualityCode;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    bool m_playing = false;
    bool m_buffering = false;
    bool m_videoReady = false;
    bool m_waitingForStream = false;
    bool m_awaitingResumeAnswer = false;
    qint64 m_questionsAsked = 0;
    double m_volume = 100.0;
    double m_rate = 1.0;
    QStringList m_subtitleLines;
};
