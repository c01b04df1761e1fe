/*
 * Drives one playback of a title. The constructor builds the helpers (controls, menus, settings,
 * watch progress, screen-saver inhibitor, stream timer) around the engine. start() runs its body
 * once: it loads settings, subscribes to the engine's signals and starts the asynchronous
 * initPlayback. Engine signals update the cached position, duration, playing state and tracks, and
 * they drive the next-episode pill and progress marks. Quality and episode choices reopen the
 * engine on a new link. Coroutines wait on PlayerWaits signals, and closing emits those so waiting
 * steps wake. release() closes the helpers and defers disposing the engine until the last progress
 * flush ends.
 */
#include "screen/player/player_session.h"

#include "screen/player/next_episode.h"
#include "screen/player/player_choice.h"

#include "repository/app_repository.h"
#include "repository/video_repository.h"
#include "utils/screen_saver_inhibitor.h"

#include <QCoro/QCoroSignal>

#include "utils/log.h"

#include <algorithm>

PlayerSession::PlayerSession(PlayerArgs args, PlayerBloc *bloc, std::shared_ptr<AppRepository> app,
                             std::shared_ptr<VideoRepository> video, std::shared_ptr<const TempDb> tempDb,
                             MediaEngine *engine, QObject *parent, std::shared_ptr<PlayerTimerSource> timers)
    : BlocBase(lcPlayer(), parent), m_args(std::move(args)), m_app(std::move(app)), m_video(std::move(video)),
      m_engine(engine), m_timerSource(timers ? std::move(timers) : PlayerTimerSource::system())
{
    // Choices change only these copies; m_args keeps the item the player was opened with.
    m_seasonIndex = m_args.seasonIndex;
    m_episodeIndex = m_args.episodeIndex;
    m_type = m_args.type;

    m_streamTimer = m_timerSource->createTimer(this);
    // PlayerWaits has no parent; the destructor frees it with deleteLater.
    m_waits = new PlayerWaits;
    m_screenSaver = new ScreenSaverInhibitor(this);
    m_controls = new PlayerControls(m_engine, *m_timerSource, this);
    // The controls' lock is part of the pill's rule, so unlocking checks the pill again.
    connect(m_controls, &PlayerControls::unlocked, this, &PlayerSession::updateNextEpisodeShown);
    m_menus = new PlayerMenus(*this, m_engine, this);
    m_settings = new PlayerSettings(bloc, this);
    // A rate the settings choose reaches both the engine and the cached value the view reads.
    connect(m_settings, &PlayerSettings::rateChosen, this, [this](double rate) {
        m_rate = rate;
        if (m_engine)
            m_engine->setRate(rate);
        Q_EMIT rateChanged();
    });
    // The progress reads the current item through this lambda on each call, so it sees later
    // episode, quality and position changes.
    m_progress = new PlayerWatchProgress([this] { return playingItem(); }, m_video, std::move(tempDb), bloc,
                                         *m_timerSource, this);
    // An engine that is destroyed closes the session.
    if (m_engine)
        connect(m_engine, &QObject::destroyed, this, &PlayerSession::close);

    connect(m_streamTimer, &PlayerTimer::timeout, this, &PlayerSession::endStreamWait);
    // Steps waiting on the screen wake up once the session is closed, and end there.
    connect(this, &BlocBase::closed, this, [this] {
        endStreamWait();
        // A pending resume question is answered "no", which wakes initPlayback's await.
        if (m_awaitingResumeAnswer) {
            m_awaitingResumeAnswer = false;
            Q_EMIT m_waits->resumeAnswered(false);
        }
    });
}

PlayerSession::~PlayerSession()
{
    dispose();
    // m_waits has no parent, so it is freed here.
    m_waits->deleteLater();
}

// --- start ---------------------------------------------------------------------------------------

void PlayerSession::start()
{
    whileOpen([this] {
        // m_started makes the body run once; later calls do nothing.
        if (m_started)
            return;
        m_started = true;
        m_settings->load();
        listenToEngine();
        // initPlayback's task is not awaited here; the steps after it run without waiting for its
        // awaits.
        initPlayback();
        m_progress->loadWatchedEpisodes();
        m_progress->restart();
        m_controls->hideController();
    });
}

BlocTask<> PlayerSession::initPlayback()
{
    const qint64 id = m_args.post.id;
    try {
        const auto app = m_app;
        // The local shared_ptr copy holds the repository for the whole await.
        const int preference = co_await app->getDefaultPlaybackQuality();
        m_defaultQualityPreference = preference;
    } catch (const BlocClosed &) {
        // BlocClosed passes through so a closed session stops instead of being logged as a failed
        // read.
        throw;
    } catch (const std::exception &e) {
        // The default order serves when the preference cannot be read.
        qCWarning(lcPlayer).noquote() << "reading the default quality failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "reading the default quality failed with an exception of unknown type";
    }

    // The resume offer looks at the row found now, not at rows that ticks store while waiting.
    std::optional<WatchData> resumeRow;
    // Local files have no stored rows, so they get no resume offer and no play record.
    if (!isLocalPlayback()) {
        const WatchProgressSaver saver = m_progress->saver();
        const auto saved = co_await saver.storedRow(id, seasonForRows(), m_episodeIndex);
        // A failed read ends the start: no link is opened and nothing plays, but startFinished
        // still fires.
        if (!saved.ok()) {
            Q_EMIT startFinished();
            co_return;
        }
        m_progress->setSavedRow(saved.value());
        resumeRow = saved.value();
        co_await saver.recordPlay(id);
    }

    if (!m_engine) {
        Q_EMIT startFinished();
        co_return;
    }
    const QUrl link = getPlayLink();
    // The flag is set only when no positive duration has arrived yet; otherwise waitForStream
    // returns at once.
    if (!m_videoReady)
        m_waitingForStream = true;
    // Armed before open, so the new item's first track list gets the default tracks.
    m_menus->armDefaultTracks();
    const MediaOpenResult opened = co_await m_engine->open(link, Micros{0}, false);
    if (opened == MediaOpenResult::Disposed) {
        Q_EMIT startFinished();
        co_return;
    }

    // Ends at streamWait or at the first positive duration, whichever comes first, since both call
    // endStreamWait.
    co_await waitForStream(streamWait);

    // Only a stored row with a time above 0 leads to an offer or a question.
    if (!isLocalPlayback() && resumeRow && resumeRow->time > 0) {
        bool resume = m_args.autoResume;
        if (!resume) {
            m_awaitingResumeAnswer = true;
            // The session's one question: the view answers it through answerResume().
            emitEffect(BlocEffect::ask(++m_questionsAsked, {}));
            const bool answer = co_await qCoro(m_waits, &PlayerWaits::resumeAnswered);
            m_awaitingResumeAnswer = false;
            resume = answer;
        }
        if (resume) {
            const qint64 position = resumePositionFromWatchData(*resumeRow);
            // A computed position of 0 or less means playback starts from the beginning without a
            // seek.
            if (position > 0) {
                m_engine->seek(std::chrono::milliseconds(position));
                m_controls->showSeekLabel(position);
            }
        } else {
            const WatchData &saved = *resumeRow;
            // Declining stores a row at time 0 for this item, keeping its quality and track
            // fields, and drops the session's saved row first.
            WatchData fromStart(std::nullopt, id, movieTypeName(m_type), saved.quality, saved.qualityCode, 0,
                                saved.duration, seasonForRows(), m_episodeIndex, saved.audioTrack,
                                saved.subtitleTrack, 0);
            m_progress->setSavedRow(std::nullopt);
            const auto video = m_video;
            co_await video->saveWatchData(fromStart);
        }
    }

    // Play comes after any resume seek.
    m_engine->play();
    Q_EMIT startFinished();
}

void PlayerSession::answerResume(bool resume)
{
    // Answers count only while a question is pending; late or repeated answers are ignored.
    if (m_awaitingResumeAnswer) {
        m_awaitingResumeAnswer = false;
        Q_EMIT m_waits->resumeAnswered(resume);
    }
}

BlocTask<> PlayerSession::waitForStream(std::chrono::milliseconds limit)
{
    // Armed before the link was opened; a duration that came in the meantime already ended it.
    if (!m_waitingForStream)
        co_return;
    // The timer's timeout calls endStreamWait, which emits streamWaitEnded, so this await always
    // ends at the limit at the latest.
    m_streamTimer->start(limit, false);
    co_await qCoro(m_waits, &PlayerWaits::streamWaitEnded);
}

void PlayerSession::endStreamWait()
{
    if (!m_waitingForStream)
        return;
    // Clearing the flag first makes the stop and the signal happen once per wait.
    m_waitingForStream = false;
    m_streamTimer->stop();
    Q_EMIT m_waits->streamWaitEnded();
}

qint64 PlayerSession::resumePositionFromWatchData(const WatchData &row)
{
    return WatchProgressSaver::resumePositionMs(row);
}

// --- link and quality ----------------------------------------------------------------------------

bool PlayerSession::isSeries() const
{
    return m_args.post.isSeries();
}

const Season *PlayerSession::currentSeason() const
{
    return PlayerChoice::season(m_args.post, m_seasonIndex);
}

QUrl PlayerSession::getPlayLink()
{
    if (isLocalPlayback())
        return QUrl::fromLocalFile(*m_args.filePath);
    // A series with no such season, or a film with no movies box, gives an empty URL.
    if (isSeries() ? !currentSeason() : !m_args.post.moviesDlbox)
        return {};
    // -1 means no quality is chosen for this item yet; onEpisodeSelected sets it back to -1.
    if (m_qualityIndex == -1) {
        // A film opened from the chooser names its item in the season slot.
        m_qualityIndex = !isSeries() && m_args.seasonIndex >= 0
                             ? m_args.seasonIndex
                             : PlayerChoice::defaultQuality(m_args.post, m_seasonIndex, m_episodeIndex, m_type,
                                                            m_defaultQualityPreference);
    }
    // The code is the item info's second field; value(1) gives an empty string when the list is
    // shorter.
    const QString code = currentItemInfo().value(1);
    const QString link = PlayerChoice::link(m_args.post, m_seasonIndex, m_episodeIndex, m_type, m_qualityIndex);
    setQuality(m_qualityIndex, code);
    return PlayerChoice::streamAddress(link);
}

void PlayerSession::setQuality(int index, QString code)
{
    // The signal fires when either the index or the code differs.
    const bool changed = index != m_qualityIndex || code != m_qualityCode;
    m_qualityIndex = index;
    m_qualityCode = std::move(code);
    if (changed)
        Q_EMIT qualityCodeChanged();
}

QStringList PlayerSession::currentItemInfo() const
{
    if (isLocalPlayback())
        return {};
    return PlayerChoice::itemInfo(m_args.post, m_seasonIndex, m_episodeIndex, m_type, m_qualityIndex);
}

BlocTask<> PlayerSession::onQualityChosen(int index, bool wasPlaying)
{
    if (!m_engine)
        co_return;
    // The same quality reopens nothing; playback only resumes if the menu paused it.
    if (index == m_qualityIndex) {
        if (wasPlaying)
            m_engine->play();
        co_return;
    }

    // When the engine reports 0, the last cached position is used. For example, 0 from the engine
    // and m_positionMs 42000 reopens at 42 s.
    qint64 kept = enginePositionMs();
    if (kept == 0)
        kept = m_positionMs;
    // The rate is read before the reopen and set again after it.
    const double rate = m_engine->rate();

    const QString code = PlayerChoice::itemInfo(m_args.post, m_seasonIndex, m_episodeIndex, m_type, index).value(1);
    const QString link = PlayerChoice::link(m_args.post, m_seasonIndex, m_episodeIndex, m_type, index);
    setQuality(index, code);

    const QUrl address = PlayerChoice::streamAddress(link);
    // The stream is waited for only when there is a position to seek to.
    if (kept > 0)
        m_waitingForStream = true;
    m_menus->armDefaultTracks();
    co_await m_engine->open(address, std::chrono::milliseconds(kept), false);

    if (kept > 0) {
        co_await waitForStream(qualitySwitchStreamWait);
        // The seek comes after the stream is ready, in addition to the start position given to
        // open.
        m_engine->seek(std::chrono::milliseconds(kept));
        m_controls->showSeekLabel(kept);
    }
    m_engine->setRate(rate);
    if (wasPlaying)
        m_engine->play();
}

// --- episodes ------------------------------------------------------------------------------------

std::optional<std::pair<int, int>> PlayerSession::nextEpisode() const
{
    return NextEpisode::after(m_args.post, m_seasonIndex, m_episodeIndex, m_type);
}

bool PlayerSession::hasNextEpisode() const
{
    return nextEpisode().has_value();
}

void PlayerSession::skipToNextEpisode()
{
    const auto next = nextEpisode();
    if (next)
        onEpisodeSelected(next->first, next->second, m_type);
}

void PlayerSession::skipNextEpisode()
{
    skipToNextEpisode();
}

void PlayerSession::selectEpisode(int season, int episode, int typeIndex)
{
    onEpisodeSelected(season, episode, movieTypeFromIndex(typeIndex));
}

BlocTask<> PlayerSession::onEpisodeSelected(int season, int episode, MovieType type)
{
    if (isLocalPlayback())
        co_return;
    if (season == m_seasonIndex && episode == m_episodeIndex && type == m_type)
        co_return;
    // An episode that this type does not have is never opened.
    if (!NextEpisode::typeHasEpisode(m_args.post, season, episode, type))
        co_return;

    m_seasonIndex = season;
    m_episodeIndex = episode;
    m_type = type;
    // The index goes back to -1 so that getPlayLink picks the new item's default quality; the code
    // stays until then.
    setQuality(-1, m_qualityCode);
    m_controls->setNextEpisodeShown(false);
    // videoReady stays false until the new item reports a positive duration.
    if (m_videoReady) {
        m_videoReady = false;
        Q_EMIT videoReadyChanged();
    }
    // The progress starts the new item before the view hears of the change, then restarts.
    m_progress->beginItem();
    Q_EMIT episodeChanged();

    m_progress->restart();

    if (!m_engine)
        co_return;
    m_engine->stop();
    const QUrl link = getPlayLink();
    m_menus->armDefaultTracks();
    co_await m_engine->open(link, Micros{0}, true);
}

QString PlayerSession::displaySubtitle() const
{
    // Films have no episode line.
    return isSeries() ? PlayerChoice::episodeLine(m_args.post, m_seasonIndex, m_episodeIndex, m_type) : QString();
}

// --- engine streams ------------------------------------------------------------------------------

void PlayerSession::listenToEngine()
{
    if (!m_engine)
        return;
    MediaEngine *engine = m_engine;
    // The connections are kept so that stopListening removes only these.
    m_engineConnections = {
        connect(engine, &MediaEngine::positionChanged, this, &PlayerSession::onEnginePosition),
        connect(engine, &MediaEngine::durationChanged, this, &PlayerSession::onEngineDuration),
        connect(engine, &MediaEngine::playingChanged, this, &PlayerSession::onEnginePlaying),
        connect(engine, &MediaEngine::bufferingChanged, this,
                [this](bool buffering) {
                    // Repeated values are not re-announced.
                    if (buffering == m_buffering)
                        return;
                    m_buffering = buffering;
                    Q_EMIT bufferingChanged();
                }),
        connect(engine, &MediaEngine::completedChanged, this, &PlayerSession::onEngineCompleted),
        connect(engine, &MediaEngine::tracksChanged, this, &PlayerSession::onEngineTracks),
        connect(engine, &MediaEngine::volumeChanged, this,
                [this](double volume) {
                    // Engine volumes are clamped as the view's are: 130 becomes 100.
                    m_volume = std::clamp(volume, 0.0, 100.0);
                    Q_EMIT volumeChanged();
                }),
        connect(engine, &MediaEngine::rateChanged, this,
                [this](double rate) {
                    m_rate = rate;
                    Q_EMIT rateChanged();
                }),
        connect(engine, &MediaEngine::currentAudioTrackChanged, this,
                [this] {
                    m_menus->updateCurrentTracks();
                    Q_EMIT tracksChanged();
                }),
        connect(engine, &MediaEngine::currentSubtitleTrackChanged, this,
                [this] {
                    m_menus->updateCurrentTracks();
                    Q_EMIT tracksChanged();
                }),
        connect(engine, &MediaEngine::subtitleLinesChanged, this,
                [this](const QStringList &lines) {
                    if (lines == m_subtitleLines)
                        return;
                    m_subtitleLines = lines;
                    Q_EMIT subtitleLinesChanged();
                }),
    };
    // The signal reports only changes, so the current lines are read once here.
    m_subtitleLines = engine->subtitleLines();
}

void PlayerSession::stopListening()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();
}

void PlayerSession::onEnginePosition(Micros position)
{
    // Integer division truncates: 1999999 µs becomes 1999 ms.
    const qint64 ms = position.count() / 1000;
    if (ms != m_positionMs) {
        m_positionMs = ms;
        Q_EMIT positionMsChanged();
    }
    updateNextEpisodeShown();
}

void PlayerSession::onEngineDuration(Micros duration)
{
    const qint64 ms = duration.count() / 1000;
    if (ms != m_durationMs) {
        m_durationMs = ms;
        Q_EMIT durationMsChanged();
    }
    updateNextEpisodeShown();
    // The first positive duration ends the stream wait, marks the item ready once and marks the
    // episode watched.
    if (ms > 0) {
        endStreamWait();
        if (!m_videoReady) {
            m_videoReady = true;
            Q_EMIT videoReadyChanged();
            m_progress->markEpisodeWatched(m_seasonIndex, m_episodeIndex);
        }
    }
}

void PlayerSession::onEnginePlaying(bool playing)
{
    if (playing != m_playing) {
        m_playing = playing;
        Q_EMIT playingChanged();
    }
    updateNextEpisodeShown();
    // The screen saver is held off only while playing.
    m_screenSaver->setInhibited(playing);
    m_controls->setPlaying(playing);
}

void PlayerSession::onEngineCompleted(bool completed)
{
    // Only a change to completed triggers the threshold.
    if (!completed)
        return;
    m_progress->onReachedThreshold();
}

void PlayerSession::onEngineTracks(const MediaTracks &tracks)
{
    // takeTracks answers false for the list already held, so no signal is emitted.
    if (m_menus->takeTracks(tracks))
        Q_EMIT tracksChanged();
}

bool PlayerSession::keepsDisplayAwake() const
{
    return m_screenSaver->isInhibited();
}

// --- controls ------------------------------------------------------------------------------------

void PlayerSession::updateNextEpisodeShown()
{
    // The rule's cheap half first: the next episode is looked up only near the end.
    const bool shown = NextEpisode::pillShown(isSeries(), m_controls->locked(), m_playing, m_positionMs, m_durationMs, true)
                       && hasNextEpisode();
    m_controls->setNextEpisodeShown(shown);
}

bool PlayerSession::takesPlaybackInput() const
{
    // Locked controls or a missing engine reject the seek and play keys.
    return !m_controls->locked() && m_engine;
}

void PlayerSession::togglePlayPause()
{
    whileOpen([this] {
        if (!takesPlaybackInput())
            return;
        // While the settings panel is open, play/pause only closes the panel.
        if (m_controls->settingsPanelOpen()) {
            m_controls->setSettingsPanelOpen(false);
            return;
        }
        m_engine->playOrPause();
        m_controls->onPointerActivity();
    });
}

void PlayerSession::forward10()
{
    whileOpen([this] {
        if (!takesPlaybackInput())
            return;
        // Forward stops at the end: at 95 s of 100 s it seeks to 100 s.
        seekTo(std::min(enginePositionMs() + 10000, engineDurationMs()));
        m_controls->onPointerActivity();
    });
}

void PlayerSession::replay10()
{
    whileOpen([this] {
        if (!takesPlaybackInput())
            return;
        // Replay stops at 0: at 4 s it seeks to 0.
        seekTo(std::max<qint64>(enginePositionMs() - 10000, 0));
        m_controls->onPointerActivity();
    });
}

void PlayerSession::seekTo(qint64 targetMs)
{
    // Needs an engine; every caller checks takesPlaybackInput first.
    m_controls->showSeekLabel(targetMs);
    m_engine->seek(std::chrono::milliseconds(targetMs));
}

void PlayerSession::setVolume(double volume)
{
    whileOpen([this, volume] {
        if (!m_engine)
            return;
        // The engine gets the clamped volume.
        m_volume = std::clamp(volume, 0.0, 100.0);
        m_engine->setVolume(m_volume);
        Q_EMIT volumeChanged();
    });
}

void PlayerSession::chooseRate(double rate)
{
    whileOpen([this, rate] {
        m_settings->takeRate(rate);
        if (m_engine)
            m_engine->setRate(rate);
        m_rate = rate;
        Q_EMIT rateChanged();
    });
}

void PlayerSession::seekToSeconds(double seconds)
{
    whileOpen([this, seconds] {
        if (takesPlaybackInput())
            seekTo(std::clamp<qint64>(qRound64(seconds * 1000), 0, std::max<qint64>(engineDurationMs(), 0)));
    });
}

qint64 PlayerSession::enginePositionMs() const
{
    // Without an engine, the last cached values serve.
    return m_engine ? m_engine->position().count() / 1000 : m_positionMs;
}

qint64 PlayerSession::engineDurationMs() const
{
    return m_engine ? m_engine->duration().count() / 1000 : m_durationMs;
}

// --- leaving -------------------------------------------------------------------------------------

void PlayerSession::leave()
{
    leavePlayer();
}

BlocTask<> PlayerSession::leavePlayer()
{
    // A second back press while leaving must not close a second route.
    if (m_leaving)
        co_return;
    // m_leaving is never reset, so a session leaves at most once.
    m_leaving = true;
    // The leave effect waits for the flush, and a stored row becomes the session's saved row.
    const std::optional<WatchData> stored = co_await m_progress->flush();
    if (stored)
        m_progress->setSavedRow(stored);
    emitEffect(BlocEffect::leave());
}

void PlayerSession::release()
{
    // The screen saver is released first, and then the engine's signals stop arriving before the
    // helpers close.
    m_screenSaver->setInhibited(false);
    stopListening();
    m_streamTimer->stop();
    m_controls->close();
    m_settings->close();
    m_menus->close();
    // The last flush outlives the session; the engine is disposed once it has ended.
    m_progress->close();
    const std::shared_ptr<PlayerFlushWatch> watch = m_progress->flushWatch();
    if (MediaEngine *engine = m_engine) {
        // A finished flush disposes the engine now. Otherwise a one-shot connection does it on
        // finished, and the connection goes away if the engine goes first.
        if (watch->done)
            engine->dispose();
        else
            connect(watch.get(), &PlayerFlushWatch::finished, engine, &MediaEngine::dispose,
                    Qt::SingleShotConnection);
    }
}

PlayingItem PlayerSession::playingItem() const
{
    // A snapshot of what plays now, read by the progress through the constructor's lambda.
    PlayingItem item;
    item.postId = m_args.post.id;
    item.series = isSeries();
    item.local = isLocalPlayback();
    item.season = m_seasonIndex;
    item.episode = m_episodeIndex;
    item.type = m_type;
    item.itemInfo = currentItemInfo();
    item.positionMs = enginePositionMs();
    item.durationMs = engineDurationMs();
    item.audioTrack = currentAudioTrackIndex();
    item.subtitleTrack = currentSubtitleTrackIndex();
    return item;
}

