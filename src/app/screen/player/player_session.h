#pragma once

#include "core/watch_progress_saver.h"
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watching_episode.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/engine/media_engine.h"
#include "screen/player/next_episode.h"
#include "screen/player/player_args.h"

#include <QColor>

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class AppRepository;
class VideoRepository;
class ScreenSaverInhibitor;

// A cancellable timer of the player. Started again, it restarts with the new interval.
class PlayerTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PlayerTimer() override = default;

    virtual void start(std::chrono::milliseconds interval, bool periodic) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

// Where the player gets its timers; tests hand in a clock they advance by hand.
class PlayerTimerSource
{
public:
    virtual ~PlayerTimerSource() = default;
    // The timer belongs to `parent`.
    virtual PlayerTimer *createTimer(QObject *parent) = 0;

    // Timers of the event loop.
    static std::shared_ptr<PlayerTimerSource> system();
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

// The player screen's state and logic: start, the engine's streams, resume, quality and episode
// switches, the controls, leaving and disposal. The view only draws it and forwards input. What is
// chosen to play (item, quality, tracks) follows PlayerChoice, the next episode NextEpisode, and the
// progress is stored through WatchProgressSaver.
class PlayerSession : public QObject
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
    Q_PROPERTY(bool nextEpisodeShown READ nextEpisodeShown NOTIFY nextEpisodeShownChanged)
    Q_PROPERTY(QString seekLabel READ seekLabel NOTIFY seekLabelChanged)
    Q_PROPERTY(QString aspectLabel READ aspectLabel NOTIFY aspectLabelChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool settingsPanelOpen READ settingsPanelOpen WRITE setSettingsPanelOpen NOTIFY
                   settingsPanelOpenChanged)
    Q_PROPERTY(bool tracksLoaded READ tracksLoaded NOTIFY tracksChanged)
    Q_PROPERTY(int audioTrackCount READ audioTrackCount NOTIFY tracksChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY subDefaultsChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    // The subtitle style: the stored indexes and values, and what they draw.
    Q_PROPERTY(int subTextColor READ subTextColor NOTIFY subtitleStyleChanged)
    Q_PROPERTY(int subBgColor READ subBgColor NOTIFY subtitleStyleChanged)
    Q_PROPERTY(int subFont READ subFont NOTIFY subtitleStyleChanged)
    Q_PROPERTY(int subSize READ subSize NOTIFY subtitleStyleChanged)
    Q_PROPERTY(int subMargin READ subMargin NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QColor subtitleBackground READ subtitleBackground NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QString subtitleFontFamily READ subtitleFontFamily NOTIFY subtitleStyleChanged)
    // The family of each font choice, for the settings panel's chips.
    Q_PROPERTY(QStringList subtitleFontFamilies READ subtitleFontFamilies CONSTANT)
    Q_PROPERTY(QStringList subtitleLines READ subtitleLines NOTIFY subtitleLinesChanged)

public:
    using Micros = std::chrono::microseconds;

    static constexpr std::chrono::milliseconds progressInterval{10000};
    static constexpr std::chrono::milliseconds streamWait{30000};
    static constexpr std::chrono::milliseconds qualitySwitchStreamWait{20000};
    static constexpr std::chrono::milliseconds seekLabelLife{3000};
    static constexpr std::chrono::milliseconds aspectLabelLife{5000};
    static constexpr std::chrono::milliseconds autoHideDelay{5000};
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
    Q_INVOKABLE void onPointerActivity();
    Q_INVOKABLE void changeLockState();
    Q_INVOKABLE void setVolume(double volume);
    // Next fit mode; its name shows for 5 s.
    Q_INVOKABLE void cycleAspectRatio();
    // The speed menu's choice: a stored speed is kept as the preference, others last this visit.
    Q_INVOKABLE void chooseRate(double rate);
    // Episode chooser: whether the watched rows hold that episode (of any type).
    Q_INVOKABLE bool isEpisodeWatched(int season, int episode) const;
    // Episode chooser's choice; `typeIndex` is a MovieType index.
    Q_INVOKABLE void selectEpisode(int season, int episode, int typeIndex);
    Q_INVOKABLE void selectQuality(int index, bool wasPlaying);
    Q_INVOKABLE void skipNextEpisode();
    // One label per item of the played episode (or film type): quality, " - ", encoder.
    Q_INVOKABLE QStringList qualityLabels() const;
    // Usable tracks as maps with "id", "title", "language" and "isDefault".
    Q_INVOKABLE QVariantList audioTrackList() const;
    Q_INVOKABLE QVariantList subtitleTrackList() const;
    Q_INVOKABLE void selectAudioTrack(const QString &id);
    Q_INVOKABLE void selectSubtitleTrack(const QString &id);
    Q_INVOKABLE QString formatDuration(qint64 ms) const { return formatPlayerDuration(ms); }
    // Seek bar: to a whole second of the item, clamped into it; shows the seek label.
    Q_INVOKABLE void seekToSeconds(double seconds);
    // Full screen of the window; double tap, Enter and the middle button also show the controls.
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void onFullScreenPointerToggle();

    // Menus. Each pauses while open (pauseForMenu answers whether it was playing) and plays again
    // after it when it was.
    Q_INVOKABLE bool pauseForMenu();
    Q_INVOKABLE void resumeAfterMenu(bool wasPlaying);
    // The quality menu's row of the played item.
    Q_INVOKABLE int qualityMenuSelected() const;
    // Audio: labels of the usable tracks, the row of the current one (else 0), a choice selects
    // another track.
    Q_INVOKABLE QStringList audioMenuLabels() const;
    Q_INVOKABLE int audioMenuSelected() const;
    Q_INVOKABLE void chooseAudioTrack(int row);
    // Subtitles: likewise, with a last row "بدون زیرنویس" that turns them off (and is the row of
    // "no").
    Q_INVOKABLE QStringList subtitleMenuLabels() const;
    Q_INVOKABLE int subtitleMenuSelected() const;
    Q_INVOKABLE void chooseSubtitleTrack(int row);
    // A subtitle file from the disk becomes a track named after the file, and is selected.
    Q_INVOKABLE void loadSubtitleFile(const QString &path);
    // Speed: the rows "0.5x" … "3.0x", the row of the current rate (else "1.0x").
    Q_INVOKABLE QStringList speedMenuLabels() const;
    Q_INVOKABLE int speedMenuSelected() const;
    Q_INVOKABLE void chooseSpeedMenuRow(int row);

    // Settings panel. Any of "textColor", "bgColor", "font", "size", "margin" present changes that
    // value; all six values are stored.
    Q_INVOKABLE void updateSubtitleConfiguration(const QVariantMap &values);
    Q_INVOKABLE void resetSubtitleSettings();
    // A speed chip: stored, and played at once.
    Q_INVOKABLE void chooseSpeed(int index);

    // Disposal: stops listening, cancels the timers, then flushes the progress without waiting
    // and disposes the engine after it. Idempotent; the destructor runs it when not done yet.
    void dispose();
    bool isDisposed() const { return m_disposed; }
    // Outlives the session: tells when the last progress flush (after which the engine is
    // disposed) has ended.
    std::shared_ptr<PlayerFlushWatch> flushWatch() const { return m_flushWatch; }

    // --- the screen's operations ---------------------------------------------------------------
    QUrl getPlayLink();
    QCoro::Task<void> onQualityChosen(int index, bool wasPlaying);
    QCoro::Task<void> onEpisodeSelected(int season, int episode, MovieType type);
    bool hasNextEpisode() const;
    void skipToNextEpisode();
    QCoro::Task<void> leavePlayer();
    QList<MediaTrack> usableAudioTracks() const;
    QList<MediaTrack> usableSubtitleTracks() const;
    int currentAudioTrackIndex() const;
    int currentSubtitleTrackIndex() const;
    void setDefaultTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle);
    static qint64 resumePositionFromWatchData(const WatchData &row); // milliseconds
    static QString formatPlayerDuration(qint64 ms);
    static QString clearTitle(const QString &title);
    void updateNewTime(qint64 targetMs);

    // Watch progress.
    void saveWatchingEpisode(); // (re)starts the 10 s progress timer
    QCoro::Task<void> tickWatchProgress();
    bool isAtWatchThreshold() const;
    QCoro::Task<void> saveWatchData(bool isSavedRemotely = false);
    QCoro::Task<void> onReachedWatchThreshold();
    QCoro::Task<void> onVideoReady();
    QCoro::Task<void> saveWatchedEpisode();
    QCoro::Task<void> loadWatchedEpisodes();
    QCoro::Task<void> flushWatchProgress();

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
    bool nextEpisodeShown() const { return m_nextEpisodeShown; }
    QString seekLabel() const { return m_seekLabel; }
    QString aspectLabel() const { return m_aspectLabel; }
    VideoFitMode fitMode() const { return m_fitMode; }
    bool controlsShown() const { return m_controlsShown; }
    bool locked() const { return m_locked; }
    bool settingsPanelOpen() const { return m_settingsPanelOpen; }
    void setSettingsPanelOpen(bool open);
    bool tracksLoaded() const { return m_tracksLoaded; }
    int audioTrackCount() const { return int(usableAudioTracks().size()); }
    double volume() const { return m_volume; }
    double rate() const { return m_rate; }
    int speedIndex() const { return m_speedIndex; }
    bool fullScreen() const { return m_fullScreen; }
    int subTextColor() const { return m_subTextColor; }
    int subBgColor() const { return m_subBgColor; }
    int subFont() const { return m_subFont; }
    int subSize() const { return m_subSize; }
    int subMargin() const { return m_subMargin; }
    QColor subtitleColor() const;
    QColor subtitleBackground() const;
    QString subtitleFontFamily() const;
    QStringList subtitleFontFamilies() const;
    QStringList subtitleLines() const { return m_subtitleLines; }
    // Whether the session holds the display awake (playing, not disposed).
    bool keepsDisplayAwake() const;
    int defaultQualityPreference() const { return m_defaultQualityPreference; }
    bool thresholdReached() const { return m_thresholdReached; }
    bool flushed() const { return m_flushWatch->started; }
    const std::optional<WatchData> &savedWatchRow() const { return m_savedWatchRow; }
    const std::optional<WatchingEpisode> &watchingEpisodeRow() const { return m_watchingEpisode; }
    const QList<WatchedEpisode> &watchedEpisodes() const { return m_watchedEpisodes; }
    // The stored subtitle and speed values, once the bloc has answered.
    const std::optional<PlayerGetSubDefaultsSuccess> &subDefaults() const { return m_subDefaults; }
    const PlayerArgs &args() const { return m_args; }

Q_SIGNALS:
    void resumeOfferRequested();
    void closeRequested();
    void positionMsChanged();
    void durationMsChanged();
    void playingChanged();
    void bufferingChanged();
    void videoReadyChanged();
    void qualityCodeChanged();
    void episodeChanged();
    void nextEpisodeShownChanged();
    void seekLabelChanged();
    void aspectLabelChanged();
    void controlsShownChanged();
    void lockedChanged();
    void settingsPanelOpenChanged();
    void tracksChanged();
    void volumeChanged();
    void rateChanged();
    void subDefaultsChanged();
    void fullScreenChanged();
    void subtitleStyleChanged();
    void subtitleLinesChanged();
    // The start sequence ended (played, or gave up).
    void startFinished();
    // Internal wake-ups of waiting steps.
    void streamWaitEnded();
    void resumeAnswered(bool resume);

private:
    QCoro::Task<void> initPlayback();
    QCoro::Task<void> disposeAfterFlush();
    // saveWatchData's body: false when the store failed.
    QCoro::Task<bool> storeWatchData(bool isSavedRemotely);
    QCoro::Task<bool> markEpisodeWatched(qint64 season, qint64 episode);
    void sendWatchingEpisode();
    void setNextEpisodeShown(bool shown);
    std::optional<std::pair<int, int>> nextEpisode() const;
    qint64 seasonForRows() const { return isSeries() ? m_seasonIndex : -1; }
    QCoro::Task<void> waitForStream(std::chrono::milliseconds limit);
    void listenToEngine();
    void stopListening();
    void onEnginePosition(Micros position);
    void onEngineDuration(Micros duration);
    void onEnginePlaying(bool playing);
    void onEngineCompleted(bool completed);
    void onEngineTracks(const MediaTracks &tracks);
    void onBlocState(const PlayerBlocState &state);
    void updateNextEpisodeShown();
    void hideController();
    void setControlsShown(bool shown);
    void setQuality(int index, QString code);
    const Season *currentSeason() const;
    QStringList currentItemInfo() const;
    WatchData buildWatchData() const;
    qint64 enginePositionMs() const;
    qint64 engineDurationMs() const;

    PlayerArgs m_args;
    QPointer<PlayerBloc> m_bloc;
    std::shared_ptr<AppRepository> m_app;
    std::shared_ptr<VideoRepository> m_video;
    WatchProgressSaver m_saver;
    QPointer<MediaEngine> m_engine;
    std::shared_ptr<PlayerTimerSource> m_timerSource;

    PlayerTimer *m_progressTimer = nullptr;
    PlayerTimer *m_streamTimer = nullptr;
    PlayerTimer *m_seekLabelTimer = nullptr;
    PlayerTimer *m_autoHideTimer = nullptr;
    PlayerTimer *m_aspectLabelTimer = nullptr;
    ScreenSaverInhibitor *m_screenSaver = nullptr;
    QList<QMetaObject::Connection> m_engineConnections;
    QMetaObject::Connection m_blocListener;

    bool m_started = false;
    bool m_leaving = false;
    bool m_disposed = false;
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
    MediaTracks m_tracks;
    bool m_tracksLoaded = false;
    // Set at each opening: the next track list holding tracks gets the default selection.
    bool m_defaultTracksPending = true;
    bool m_videoReady = false;
    bool m_waitingForStream = false;
    bool m_awaitingResumeAnswer = false;
    bool m_thresholdReached = false;
    std::shared_ptr<PlayerFlushWatch> m_flushWatch = std::make_shared<PlayerFlushWatch>();
    // Counts the items played; a step that waited drops its result when another item started.
    int m_item = 0;
    int m_speedIndex = 1;
    std::optional<WatchData> m_savedWatchRow;
    std::optional<WatchingEpisode> m_watchingEpisode;
    QList<WatchedEpisode> m_watchedEpisodes;
    std::optional<PlayerGetSubDefaultsSuccess> m_subDefaults;
    bool m_controlsShown = true;
    bool m_locked = false;
    bool m_settingsPanelOpen = false;
    bool m_nextEpisodeShown = false;
    double m_volume = 100.0;
    double m_rate = 1.0;
    QString m_seekLabel;
    QString m_aspectLabel;
    VideoFitMode m_fitMode = VideoFitMode::Contain;
    bool m_fullScreen = false;
    // The preference defaults, which is also what is drawn until the stored values arrive.
    int m_subTextColor = 0;
    int m_subBgColor = 2;
    int m_subFont = 1;
    int m_subSize = 30;
    int m_subMargin = 69;
    QStringList m_subtitleLines;
};
