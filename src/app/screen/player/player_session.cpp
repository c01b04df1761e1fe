#include "screen/player/player_session.h"

#include "screen/player/next_episode.h"
#include "screen/player/player_choice.h"

#include "config/fonts.h"
#include "core/desktop_window.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"
#include "utils/screen_saver_inhibitor.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include "utils/log.h"

namespace {

using std::chrono::milliseconds;

class SystemTimer final : public PlayerTimer
{
public:
    explicit SystemTimer(QObject *parent) : PlayerTimer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &PlayerTimer::timeout);
    }
    void start(milliseconds interval, bool periodic) override
    {
        m_timer.setSingleShot(!periodic);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemTimerSource final : public PlayerTimerSource
{
public:
    PlayerTimer *createTimer(QObject *parent) override { return new SystemTimer(parent); }
};

constexpr double kSpeeds[] = {0.75, 1.0, 1.25, 1.5, 2.0};
// The speed menu's rates, in the order of its rows.
constexpr double kMenuRates[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

double rateOfSpeedIndex(int index)
{
    return kSpeeds[std::clamp(index, 0, 4)];
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString episodeKey(qint64 season, qint64 episode)
{
    return QString::number(season) + QLatin1Char(':') + QString::number(episode);
}

} // namespace

std::shared_ptr<PlayerTimerSource> PlayerTimerSource::system()
{
    static const auto source = std::make_shared<SystemTimerSource>();
    return source;
}

PlayerSession::PlayerSession(PlayerArgs args, PlayerBloc *bloc, std::shared_ptr<AppRepository> app,
                             std::shared_ptr<VideoRepository> video, std::shared_ptr<const TempDb> tempDb,
                             MediaEngine *engine, QObject *parent, std::shared_ptr<PlayerTimerSource> timers)
    : QObject(parent), m_args(std::move(args)), m_bloc(bloc), m_app(std::move(app)), m_video(std::move(video)),
      m_saver(m_video, std::move(tempDb)), m_engine(engine), m_timerSource(timers ? std::move(timers) : PlayerTimerSource::system())
{
    m_seasonIndex = m_args.seasonIndex;
    m_episodeIndex = m_args.episodeIndex;
    m_type = m_args.type;

    m_progressTimer = m_timerSource->createTimer(this);
    m_streamTimer = m_timerSource->createTimer(this);
    m_seekLabelTimer = m_timerSource->createTimer(this);
    m_autoHideTimer = m_timerSource->createTimer(this);
    m_aspectLabelTimer = m_timerSource->createTimer(this);
    m_screenSaver = new ScreenSaverInhibitor(this);

    connect(m_progressTimer, &PlayerTimer::timeout, this, [this] { tickWatchProgress(); });
    connect(m_streamTimer, &PlayerTimer::timeout, this, [this] {
        if (m_waitingForStream) {
            m_waitingForStream = false;
            Q_EMIT streamWaitEnded();
        }
    });
    connect(m_seekLabelTimer, &PlayerTimer::timeout, this, [this] {
        if (m_seekLabel.isEmpty())
            return;
        m_seekLabel.clear();
        Q_EMIT seekLabelChanged();
    });
    connect(m_aspectLabelTimer, &PlayerTimer::timeout, this, [this] {
        if (m_aspectLabel.isEmpty())
            return;
        m_aspectLabel.clear();
        Q_EMIT aspectLabelChanged();
    });
    connect(m_autoHideTimer, &PlayerTimer::timeout, this, [this] {
        if (!m_disposed && m_playing && !m_settingsPanelOpen && !m_nextEpisodeShown)
            setControlsShown(false);
    });
}

PlayerSession::~PlayerSession()
{
    dispose();
}

// --- start ---------------------------------------------------------------------------------------

void PlayerSession::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    if (m_bloc) {
        m_blocListener = connect(m_bloc, &BlocBase::stateChanged, this, [this] {
            if (m_bloc)
                onBlocState(m_bloc->state());
        });
        m_bloc->add(PlayerGetSubDefaultsEvent{});
    }
    listenToEngine();
    initPlayback();
    loadWatchedEpisodes();
    saveWatchingEpisode();
    hideController();
}

QCoro::Task<void> PlayerSession::initPlayback()
{
    QPointer<PlayerSession> self(this);
    const auto app = m_app;
    const auto video = m_video;
    const qint64 id = m_args.post.id;

    try {
        const int preference = co_await app->getDefaultPlaybackQuality();
        if (!self)
            co_return;
        m_defaultQualityPreference = preference;
    } catch (const std::exception &e) {
        // The default order serves when the preference cannot be read.
        qCWarning(lcPlayer).noquote() << "reading the default quality failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "reading the default quality failed with an exception of unknown type";
    }
    if (!self || m_disposed)
        co_return;

    // The resume offer looks at the row found now, not at rows that ticks store while waiting.
    std::optional<WatchData> resumeRow;
    if (!isLocalPlayback()) {
        const WatchProgressSaver saver = m_saver;
        const auto saved = co_await saver.storedRow(id, seasonForRows(), m_episodeIndex);
        if (!self)
            co_return;
        if (!saved.ok()) {
            Q_EMIT startFinished();
            co_return;
        }
        m_savedWatchRow = saved.value();
        resumeRow = saved.value();
        co_await saver.recordPlay(id);
        if (!self)
            co_return;
    }

    QPointer<MediaEngine> engine = m_engine;
    if (!engine || m_disposed) {
        Q_EMIT startFinished();
        co_return;
    }
    const QUrl link = getPlayLink();
    if (!m_videoReady)
        m_waitingForStream = true;
    m_defaultTracksPending = true;
    const MediaOpenResult opened = co_await engine->open(link, Micros{0}, false);
    if (!self)
        co_return;
    if (opened == MediaOpenResult::Disposed || m_disposed) {
        Q_EMIT startFinished();
        co_return;
    }

    co_await waitForStream(streamWait);
    if (!self)
        co_return;
    if (m_disposed) {
        Q_EMIT startFinished();
        co_return;
    }

    if (!isLocalPlayback() && resumeRow && resumeRow->time > 0) {
        bool resume = m_args.autoResume;
        if (!resume) {
            m_awaitingResumeAnswer = true;
            Q_EMIT resumeOfferRequested();
            const bool answer = co_await qCoro(this, &PlayerSession::resumeAnswered);
            if (!self)
                co_return;
            m_awaitingResumeAnswer = false;
            resume = answer;
        }
        if (m_disposed) {
            Q_EMIT startFinished();
            co_return;
        }
        if (resume) {
            const qint64 position = resumePositionFromWatchData(*resumeRow);
            if (position > 0 && m_engine) {
                m_engine->seek(std::chrono::milliseconds(position));
                updateNewTime(position);
            }
        } else {
            const WatchData &saved = *resumeRow;
            WatchData fromStart(std::nullopt, id, movieTypeName(m_type), saved.quality, saved.qualityCode, 0,
                                saved.duration, seasonForRows(), m_episodeIndex, saved.audioTrack,
                                saved.subtitleTrack, 0);
            m_savedWatchRow.reset();
            co_await video->saveWatchData(fromStart);
            if (!self)
                co_return;
        }
    }

    if (!m_disposed && m_engine)
        m_engine->play();
    Q_EMIT startFinished();
}

void PlayerSession::answerResume(bool resume)
{
    if (m_awaitingResumeAnswer) {
        m_awaitingResumeAnswer = false;
        Q_EMIT resumeAnswered(resume);
    }
}

QCoro::Task<void> PlayerSession::waitForStream(std::chrono::milliseconds limit)
{
    // Armed before the link was opened; a duration that came in the meantime already ended it.
    if (m_disposed || !m_waitingForStream)
        co_return;
    m_streamTimer->start(limit, false);
    co_await qCoro(this, &PlayerSession::streamWaitEnded);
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
    if (isSeries() ? !currentSeason() : !m_args.post.moviesDlbox)
        return {};
    if (m_qualityIndex == -1) {
        // A film opened from the chooser names its item in the season slot.
        m_qualityIndex = !isSeries() && m_args.seasonIndex >= 0
                             ? m_args.seasonIndex
                             : PlayerChoice::defaultQuality(m_args.post, m_seasonIndex, m_episodeIndex, m_type,
                                                            m_defaultQualityPreference);
    }
    const QString code = currentItemInfo().value(1);
    const QString link = PlayerChoice::link(m_args.post, m_seasonIndex, m_episodeIndex, m_type, m_qualityIndex);
    setQuality(m_qualityIndex, code);
    return PlayerChoice::streamAddress(link);
}

void PlayerSession::setQuality(int index, QString code)
{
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

QStringList PlayerSession::qualityLabels() const
{
    if (isLocalPlayback())
        return {};
    return PlayerChoice::qualityLabels(m_args.post, m_seasonIndex, m_episodeIndex, m_type);
}

void PlayerSession::selectQuality(int index, bool wasPlaying)
{
    onQualityChosen(index, wasPlaying);
}

QCoro::Task<void> PlayerSession::onQualityChosen(int index, bool wasPlaying)
{
    QPointer<PlayerSession> self(this);
    QPointer<MediaEngine> engine = m_engine;
    if (m_disposed || !engine)
        co_return;
    if (index == m_qualityIndex) {
        if (wasPlaying)
            engine->play();
        co_return;
    }

    qint64 kept = enginePositionMs();
    if (kept == 0)
        kept = m_positionMs;
    const double rate = engine->rate();

    const QString code = PlayerChoice::itemInfo(m_args.post, m_seasonIndex, m_episodeIndex, m_type, index).value(1);
    const QString link = PlayerChoice::link(m_args.post, m_seasonIndex, m_episodeIndex, m_type, index);
    setQuality(index, code);

    const QUrl address = PlayerChoice::streamAddress(link);
    if (kept > 0)
        m_waitingForStream = true;
    m_defaultTracksPending = true;
    co_await engine->open(address, std::chrono::milliseconds(kept), false);
    if (!self || !engine || m_disposed)
        co_return;

    if (kept > 0) {
        co_await waitForStream(qualitySwitchStreamWait);
        if (!self || !engine || m_disposed)
            co_return;
        engine->seek(std::chrono::milliseconds(kept));
        updateNewTime(kept);
    }
    engine->setRate(rate);
    if (wasPlaying)
        engine->play();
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

bool PlayerSession::isEpisodeWatched(int season, int episode) const
{
    for (const WatchedEpisode &row : m_watchedEpisodes) {
        if (row.season == season && row.episode == episode)
            return true;
    }
    return false;
}

QCoro::Task<void> PlayerSession::onEpisodeSelected(int season, int episode, MovieType type)
{
    QPointer<PlayerSession> self(this);
    if (m_disposed || isLocalPlayback())
        co_return;
    if (season == m_seasonIndex && episode == m_episodeIndex && type == m_type)
        co_return;
    // An episode that this type does not have is never opened.
    if (!NextEpisode::typeHasEpisode(m_args.post, season, episode, type))
        co_return;

    m_seasonIndex = season;
    m_episodeIndex = episode;
    m_type = type;
    ++m_item;
    setQuality(-1, m_qualityCode);
    setNextEpisodeShown(false);
    if (m_videoReady) {
        m_videoReady = false;
        Q_EMIT videoReadyChanged();
    }
    m_thresholdReached = false;
    m_watchingEpisode.reset();
    m_savedWatchRow.reset();
    Q_EMIT episodeChanged();

    saveWatchingEpisode();

    QPointer<MediaEngine> engine = m_engine;
    if (!engine)
        co_return;
    engine->stop();
    const QUrl link = getPlayLink();
    m_defaultTracksPending = true;
    co_await engine->open(link, Micros{0}, true);
}

QString PlayerSession::displaySubtitle() const
{
    if (!isSeries() || !m_args.post.seriesDlbox || m_args.post.seriesDlbox->isEmpty())
        return {};
    const QList<Season> &seasons = *m_args.post.seriesDlbox;
    const Season &season = seasons[std::clamp(m_seasonIndex, 0, static_cast<int>(seasons.size()) - 1)];
    return QString::fromUtf8("فصل ") + season.name + QString::fromUtf8(" - قسمت ")
           + season.items.getName(m_type, m_episodeIndex);
}

QString PlayerSession::clearTitle(const QString &title)
{
    static const QString persian = QString::fromUtf8("اآبپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیئ");
    QString out;
    for (const QChar c : title.trimmed()) {
        if (!persian.contains(c))
            out.append(c);
    }
    return out.trimmed();
}

// --- tracks --------------------------------------------------------------------------------------

QList<MediaTrack> PlayerSession::usableAudioTracks() const
{
    return PlayerChoice::usableTracks(m_tracks.audio);
}

QList<MediaTrack> PlayerSession::usableSubtitleTracks() const
{
    return PlayerChoice::usableTracks(m_tracks.subtitle);
}

int PlayerSession::currentAudioTrackIndex() const
{
    return m_engine ? PlayerChoice::currentTrackIndex(usableAudioTracks(), m_engine->currentAudioTrack()) : -1;
}

int PlayerSession::currentSubtitleTrackIndex() const
{
    return m_engine ? PlayerChoice::currentTrackIndex(usableSubtitleTracks(), m_engine->currentSubtitleTrack()) : -1;
}

void PlayerSession::setDefaultTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle)
{
    if (!m_engine)
        return;
    if (const auto id = PlayerChoice::defaultTrackId(subtitle))
        m_engine->selectSubtitleTrack(*id);
    if (const auto id = PlayerChoice::defaultTrackId(audio))
        m_engine->selectAudioTrack(*id);
}

QVariantList PlayerSession::audioTrackList() const
{
    return PlayerChoice::trackList(usableAudioTracks());
}

QVariantList PlayerSession::subtitleTrackList() const
{
    return PlayerChoice::trackList(usableSubtitleTracks());
}

void PlayerSession::selectAudioTrack(const QString &id)
{
    if (!m_disposed && m_engine)
        m_engine->selectAudioTrack(id);
}

void PlayerSession::selectSubtitleTrack(const QString &id)
{
    if (!m_disposed && m_engine)
        m_engine->selectSubtitleTrack(id);
}

// --- engine streams ------------------------------------------------------------------------------

void PlayerSession::listenToEngine()
{
    if (!m_engine)
        return;
    MediaEngine *engine = m_engine;
    m_engineConnections = {
        connect(engine, &MediaEngine::positionChanged, this, &PlayerSession::onEnginePosition),
        connect(engine, &MediaEngine::durationChanged, this, &PlayerSession::onEngineDuration),
        connect(engine, &MediaEngine::playingChanged, this, &PlayerSession::onEnginePlaying),
        connect(engine, &MediaEngine::bufferingChanged, this,
                [this](bool buffering) {
                    if (m_disposed || buffering == m_buffering)
                        return;
                    m_buffering = buffering;
                    Q_EMIT bufferingChanged();
                }),
        connect(engine, &MediaEngine::completedChanged, this, &PlayerSession::onEngineCompleted),
        connect(engine, &MediaEngine::tracksChanged, this, &PlayerSession::onEngineTracks),
        connect(engine, &MediaEngine::volumeChanged, this,
                [this](double volume) {
                    if (m_disposed)
                        return;
                    m_volume = std::clamp(volume, 0.0, 100.0);
                    Q_EMIT volumeChanged();
                }),
        connect(engine, &MediaEngine::rateChanged, this,
                [this](double rate) {
                    if (m_disposed)
                        return;
                    m_rate = rate;
                    Q_EMIT rateChanged();
                }),
        connect(engine, &MediaEngine::currentAudioTrackChanged, this,
                [this] {
                    if (!m_disposed)
                        Q_EMIT tracksChanged();
                }),
        connect(engine, &MediaEngine::currentSubtitleTrackChanged, this,
                [this] {
                    if (!m_disposed)
                        Q_EMIT tracksChanged();
                }),
        connect(engine, &MediaEngine::subtitleLinesChanged, this,
                [this](const QStringList &lines) {
                    if (m_disposed || lines == m_subtitleLines)
                        return;
                    m_subtitleLines = lines;
                    Q_EMIT subtitleLinesChanged();
                }),
    };
    m_subtitleLines = engine->subtitleLines();
}

void PlayerSession::stopListening()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_engineConnections))
        disconnect(connection);
    m_engineConnections.clear();
    disconnect(m_blocListener);
}

void PlayerSession::onEnginePosition(Micros position)
{
    if (m_disposed)
        return;
    const qint64 ms = position.count() / 1000;
    if (ms != m_positionMs) {
        m_positionMs = ms;
        Q_EMIT positionMsChanged();
    }
    updateNextEpisodeShown();
}

void PlayerSession::onEngineDuration(Micros duration)
{
    if (m_disposed)
        return;
    const qint64 ms = duration.count() / 1000;
    if (ms != m_durationMs) {
        m_durationMs = ms;
        Q_EMIT durationMsChanged();
    }
    updateNextEpisodeShown();
    if (ms > 0) {
        if (m_waitingForStream) {
            m_waitingForStream = false;
            m_streamTimer->stop();
            Q_EMIT streamWaitEnded();
        }
        if (!m_disposed && !m_videoReady) {
            m_videoReady = true;
            Q_EMIT videoReadyChanged();
            onVideoReady();
        }
    }
}

void PlayerSession::onEnginePlaying(bool playing)
{
    if (m_disposed)
        return;
    if (playing != m_playing) {
        m_playing = playing;
        Q_EMIT playingChanged();
    }
    updateNextEpisodeShown();
    m_screenSaver->setInhibited(playing);
    if (playing)
        hideController();
    else
        m_autoHideTimer->stop();
}

void PlayerSession::onEngineCompleted(bool completed)
{
    if (m_disposed || !completed)
        return;
    onReachedWatchThreshold();
}

void PlayerSession::onEngineTracks(const MediaTracks &tracks)
{
    if (m_disposed)
        return;
    if (m_tracksLoaded && tracks == m_tracks)
        return;
    // The defaults are chosen once per opened item, from its first list that holds tracks. A later
    // list (a subtitle file the user added, which the engine selects) keeps what is selected: the
    // added file and the user's own choices.
    if (m_defaultTracksPending
        && (!PlayerChoice::usableTracks(tracks.audio).isEmpty()
            || !PlayerChoice::usableTracks(tracks.subtitle).isEmpty())) {
        m_defaultTracksPending = false;
        setDefaultTracks(tracks.audio, tracks.subtitle);
    }
    m_tracks = tracks;
    m_tracksLoaded = true;
    Q_EMIT tracksChanged();
}

void PlayerSession::onBlocState(const PlayerBlocState &state)
{
    if (m_disposed)
        return;
    if (const auto *defaults = std::get_if<PlayerGetSubDefaultsSuccess>(&state)) {
        // Applied once: later states of the bloc repeat the same answer.
        if (m_subDefaults)
            return;
        m_subDefaults = *defaults;
        m_speedIndex = defaults->videoSpeed;
        m_rate = rateOfSpeedIndex(defaults->videoSpeed);
        Q_EMIT subDefaultsChanged();
        updateSubtitleConfiguration({{QStringLiteral("textColor"), defaults->subTextColor},
                                     {QStringLiteral("bgColor"), defaults->subBgColor},
                                     {QStringLiteral("font"), defaults->subFont},
                                     {QStringLiteral("size"), defaults->subSize},
                                     {QStringLiteral("margin"), defaults->subMargin}});
        if (m_engine)
            m_engine->setRate(m_rate);
        Q_EMIT rateChanged();
    } else if (const auto *saved = std::get_if<PlayerSaveWatchingEpisodeSuccess>(&state)) {
        // An answer for an episode that is no longer playing is not this episode's row.
        const WatchingEpisode &row = saved->watchingEpisode;
        if (row.id == m_args.post.id && row.season == m_seasonIndex && row.episode == m_episodeIndex)
            m_watchingEpisode = row;
    }
}

void PlayerSession::updateSubtitleConfiguration(const QVariantMap &values)
{
    if (m_disposed)
        return;
    const auto take = [&values](const char *key, int &into) {
        const auto found = values.constFind(QLatin1String(key));
        if (found != values.constEnd())
            into = qRound(found->toDouble());
    };
    take("textColor", m_subTextColor);
    take("bgColor", m_subBgColor);
    take("font", m_subFont);
    take("size", m_subSize);
    take("margin", m_subMargin);
    Q_EMIT subtitleStyleChanged();
    if (m_bloc) {
        PlayerSetSubDefaultsEvent event;
        event.subTextColor = m_subTextColor;
        event.subBgColor = m_subBgColor;
        event.subFont = m_subFont;
        event.subSize = m_subSize;
        event.subMargin = m_subMargin;
        event.videoSpeed = m_speedIndex;
        m_bloc->add(event);
    }
}

void PlayerSession::resetSubtitleSettings()
{
    if (m_disposed)
        return;
    const PlayerGetSubDefaultsSuccess defaults;
    if (m_bloc) {
        PlayerSetSubDefaultsEvent event;
        event.subTextColor = defaults.subTextColor;
        event.subBgColor = defaults.subBgColor;
        event.subFont = defaults.subFont;
        event.subSize = defaults.subSize;
        event.subMargin = defaults.subMargin;
        event.videoSpeed = defaults.videoSpeed;
        m_bloc->add(event);
    }
    m_subTextColor = defaults.subTextColor;
    m_subBgColor = defaults.subBgColor;
    m_subFont = defaults.subFont;
    m_subSize = defaults.subSize;
    m_subMargin = defaults.subMargin;
    m_speedIndex = defaults.videoSpeed;
    m_rate = rateOfSpeedIndex(defaults.videoSpeed);
    if (m_engine)
        m_engine->setRate(m_rate);
    Q_EMIT subtitleStyleChanged();
    Q_EMIT subDefaultsChanged();
    Q_EMIT rateChanged();
}

void PlayerSession::chooseSpeed(int index)
{
    if (m_disposed || index < 0 || index > 4)
        return;
    if (m_bloc) {
        PlayerSetSubDefaultsEvent event;
        event.videoSpeed = index;
        m_bloc->add(event);
    }
    m_rate = kSpeeds[index];
    if (m_engine)
        m_engine->setRate(m_rate);
    m_speedIndex = index;
    Q_EMIT subDefaultsChanged();
    Q_EMIT rateChanged();
}

QColor PlayerSession::subtitleColor() const
{
    switch (m_subTextColor) {
    case 1:
        return QColor(0xFF, 0xEB, 0x3B);
    case 2:
        return QColor(0x21, 0x96, 0xF3);
    default:
        return QColor(Qt::white);
    }
}

QColor PlayerSession::subtitleBackground() const
{
    switch (m_subBgColor) {
    case 1:
        return QColor(0, 0, 0, 128);
    case 2:
        return QColor(Qt::transparent);
    default:
        return QColor(Qt::black);
    }
}

QString PlayerSession::subtitleFontFamily() const
{
    return AppFonts::subtitleFamily(m_subFont);
}

QStringList PlayerSession::subtitleFontFamilies() const
{
    return {AppFonts::subtitleFamily(0), AppFonts::subtitleFamily(1), AppFonts::subtitleFamily(2)};
}

bool PlayerSession::keepsDisplayAwake() const
{
    return m_screenSaver->isInhibited();
}

// --- menus ---------------------------------------------------------------------------------------

bool PlayerSession::pauseForMenu()
{
    if (m_disposed || !m_engine)
        return false;
    const bool wasPlaying = m_engine->isPlaying();
    if (wasPlaying)
        m_engine->pause();
    return wasPlaying;
}

void PlayerSession::resumeAfterMenu(bool wasPlaying)
{
    if (wasPlaying && !m_disposed && m_engine)
        m_engine->play();
}

int PlayerSession::qualityMenuSelected() const
{
    const qsizetype count = qualityLabels().size();
    if (count == 0)
        return -1;
    return std::clamp(m_qualityIndex, 0, int(count) - 1);
}

QStringList PlayerSession::audioMenuLabels() const
{
    QStringList labels;
    for (const MediaTrack &track : usableAudioTracks())
        labels.append(PlayerChoice::trackDisplayName(track.title, track.language, track.id));
    return labels;
}

int PlayerSession::audioMenuSelected() const
{
    const QList<MediaTrack> tracks = usableAudioTracks();
    const QString current = m_engine ? m_engine->currentAudioTrack() : QString();
    for (int i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == current)
            return i;
    }
    return 0;
}

void PlayerSession::chooseAudioTrack(int row)
{
    const QList<MediaTrack> tracks = usableAudioTracks();
    if (m_disposed || !m_engine || row < 0 || row >= tracks.size())
        return;
    if (tracks[row].id != m_engine->currentAudioTrack())
        m_engine->selectAudioTrack(tracks[row].id);
}

QStringList PlayerSession::subtitleMenuLabels() const
{
    QStringList labels;
    for (const MediaTrack &track : usableSubtitleTracks())
        labels.append(PlayerChoice::trackDisplayName(track.title, track.language, track.id));
    labels.append(QString::fromUtf8("بدون زیرنویس"));
    return labels;
}

int PlayerSession::subtitleMenuSelected() const
{
    const QList<MediaTrack> tracks = usableSubtitleTracks();
    const QString current = m_engine ? m_engine->currentSubtitleTrack() : QStringLiteral("no");
    int selected = -1;
    if (current == QLatin1String("no"))
        return int(tracks.size()); // the row that turns subtitles off
    if (current == QLatin1String("auto")) {
        for (int i = 0; i < tracks.size() && selected < 0; ++i) {
            if (tracks[i].isDefault)
                selected = i;
        }
    } else {
        for (int i = 0; i < tracks.size() && selected < 0; ++i) {
            if (tracks[i].id == current)
                selected = i;
        }
    }
    if (selected < 0 && !tracks.isEmpty())
        selected = 0;
    return selected;
}

void PlayerSession::chooseSubtitleTrack(int row)
{
    const QList<MediaTrack> tracks = usableSubtitleTracks();
    if (m_disposed || !m_engine || row < 0 || row > tracks.size())
        return;
    // The row after the tracks turns subtitles off.
    const QString id = row < tracks.size() ? tracks[row].id : QStringLiteral("no");
    if (id != m_engine->currentSubtitleTrack())
        m_engine->selectSubtitleTrack(id);
}

void PlayerSession::loadSubtitleFile(const QString &path)
{
    if (m_disposed || !m_engine || path.isEmpty())
        return;
    // The file dialog answers a file address; a bare path is taken as is.
    const QUrl given(path);
    const QString local = given.isLocalFile() ? given.toLocalFile() : path;
    if (local.isEmpty())
        return;
    m_engine->addSubtitle(QUrl::fromLocalFile(local), QFileInfo(local).fileName());
}

QStringList PlayerSession::speedMenuLabels() const
{
    return {QStringLiteral("0.5x"),  QStringLiteral("0.75x"), QStringLiteral("1.0x"), QStringLiteral("1.25x"),
            QStringLiteral("1.5x"), QStringLiteral("2.0x"),  QStringLiteral("3.0x")};
}

int PlayerSession::speedMenuSelected() const
{
    for (int i = 0; i < int(std::size(kMenuRates)); ++i) {
        if (std::abs(kMenuRates[i] - m_rate) <= 0.01)
            return i;
    }
    return 2; // "1.0x"
}

void PlayerSession::chooseSpeedMenuRow(int row)
{
    if (row >= 0 && row < int(std::size(kMenuRates)))
        chooseRate(kMenuRates[row]);
}

// --- next-episode pill and controls --------------------------------------------------------------

void PlayerSession::updateNextEpisodeShown()
{
    // The rule's cheap half first: the next episode is looked up only near the end.
    const bool shown = NextEpisode::pillShown(isSeries(), m_locked, m_playing, m_positionMs, m_durationMs, true)
                       && hasNextEpisode();
    setNextEpisodeShown(shown);
}

void PlayerSession::setNextEpisodeShown(bool shown)
{
    if (shown == m_nextEpisodeShown)
        return;
    m_nextEpisodeShown = shown;
    Q_EMIT nextEpisodeShownChanged();
    if (shown) {
        setControlsShown(true);
        m_autoHideTimer->stop();
    } else {
        hideController();
    }
}

void PlayerSession::setControlsShown(bool shown)
{
    if (shown == m_controlsShown)
        return;
    m_controlsShown = shown;
    Q_EMIT controlsShownChanged();
}

void PlayerSession::hideController()
{
    m_autoHideTimer->stop();
    if (!m_disposed && !m_nextEpisodeShown)
        m_autoHideTimer->start(autoHideDelay, false);
}

void PlayerSession::onPointerActivity()
{
    if (m_locked || m_disposed)
        return;
    setControlsShown(true);
    hideController();
}

void PlayerSession::changeLockState()
{
    if (m_disposed)
        return;
    m_locked = !m_locked;
    Q_EMIT lockedChanged();
    setControlsShown(false);
    if (m_locked)
        setNextEpisodeShown(false);
    setSettingsPanelOpen(false);
    if (!m_locked)
        updateNextEpisodeShown();
}

void PlayerSession::setSettingsPanelOpen(bool open)
{
    if (open == m_settingsPanelOpen)
        return;
    m_settingsPanelOpen = open;
    Q_EMIT settingsPanelOpenChanged();
}

void PlayerSession::togglePlayPause()
{
    if (m_locked || m_disposed || !m_engine)
        return;
    if (m_settingsPanelOpen) {
        setSettingsPanelOpen(false);
        return;
    }
    m_engine->playOrPause();
    onPointerActivity();
}

void PlayerSession::forward10()
{
    if (m_locked || m_disposed || !m_engine)
        return;
    const qint64 target = std::min(enginePositionMs() + 10000, engineDurationMs());
    updateNewTime(target);
    m_engine->seek(std::chrono::milliseconds(target));
    onPointerActivity();
}

void PlayerSession::replay10()
{
    if (m_locked || m_disposed || !m_engine)
        return;
    const qint64 target = std::max<qint64>(enginePositionMs() - 10000, 0);
    updateNewTime(target);
    m_engine->seek(std::chrono::milliseconds(target));
    onPointerActivity();
}

void PlayerSession::setVolume(double volume)
{
    if (m_disposed || !m_engine)
        return;
    m_volume = std::clamp(volume, 0.0, 100.0);
    m_engine->setVolume(m_volume);
    Q_EMIT volumeChanged();
}

void PlayerSession::cycleAspectRatio()
{
    if (m_disposed)
        return;
    struct FitEntry
    {
        VideoFitMode mode;
        const char *label;
    };
    static const FitEntry cycle[] = {
    {VideoFitMode::Contain, "بهترین تناسب"},
    {VideoFitMode::Cover, "برش"},
    {VideoFitMode::Fill, "کشیده"},
    {VideoFitMode::FitHeight, "ارتفاع تمام‌صفحه"},
    {VideoFitMode::FitWidth, "عرض تمام‌صفحه"},
    };
    constexpr int count = int(sizeof(cycle) / sizeof(cycle[0]));
    m_aspectLabelTimer->stop();
    int current = 0;
    while (current < count && cycle[current].mode != m_fitMode)
        ++current;
    const FitEntry &next = cycle[(current + 1) % count];
    m_fitMode = next.mode;
    if (m_engine)
        m_engine->setFitMode(m_fitMode);
    m_aspectLabel = QString::fromUtf8(next.label);
    Q_EMIT aspectLabelChanged();
    m_aspectLabelTimer->start(aspectLabelLife, false);
}

void PlayerSession::chooseRate(double rate)
{
    if (m_disposed)
        return;
    for (int i = 0; i < 5; ++i) {
        if (std::abs(kSpeeds[i] - rate) <= 0.01) {
            if (m_bloc) {
                PlayerSetSubDefaultsEvent event;
                event.videoSpeed = i;
                m_bloc->add(event);
            }
            m_speedIndex = i;
            Q_EMIT subDefaultsChanged();
            break;
        }
    }
    if (m_engine)
        m_engine->setRate(rate);
    m_rate = rate;
    Q_EMIT rateChanged();
}

void PlayerSession::seekToSeconds(double seconds)
{
    if (m_locked || m_disposed || !m_engine)
        return;
    const qint64 target = std::clamp<qint64>(qRound64(seconds * 1000), 0, std::max<qint64>(engineDurationMs(), 0));
    updateNewTime(target);
    m_engine->seek(std::chrono::milliseconds(target));
}

void PlayerSession::toggleFullScreen()
{
    if (m_disposed)
        return;
    const bool on = !m_fullScreen;
    DesktopWindow(mainDesktopWindow()).setFullScreen(on);
    m_fullScreen = on;
    Q_EMIT fullScreenChanged();
}

void PlayerSession::onFullScreenPointerToggle()
{
    toggleFullScreen();
    onPointerActivity();
}

void PlayerSession::updateNewTime(qint64 targetMs)
{
    m_seekLabel = formatPlayerDuration(targetMs);
    Q_EMIT seekLabelChanged();
    m_seekLabelTimer->stop();
    if (!m_disposed)
        m_seekLabelTimer->start(seekLabelLife, false);
}

QString PlayerSession::formatPlayerDuration(qint64 ms)
{
    if (ms < 0)
        return QStringLiteral("00:00");
    const qint64 totalSeconds = ms / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 - hours * 60;
    const qint64 seconds = totalSeconds - (totalSeconds / 60) * 60;
    const QString mmss = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours < 1)
        return mmss;
    return QString::number(hours) + QLatin1Char(':') + mmss;
}

qint64 PlayerSession::enginePositionMs() const
{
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

QCoro::Task<void> PlayerSession::leavePlayer()
{
    QPointer<PlayerSession> self(this);
    // A second back press while leaving must not close a second route.
    if (m_leaving)
        co_return;
    m_leaving = true;
    co_await flushWatchProgress();
    if (self && !m_disposed)
        Q_EMIT closeRequested();
}

void PlayerSession::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // The window leaves full screen with the player.
    if (m_fullScreen)
        DesktopWindow(mainDesktopWindow()).setFullScreen(false);
    m_screenSaver->setInhibited(false);
    stopListening();
    m_progressTimer->stop();
    m_streamTimer->stop();
    m_seekLabelTimer->stop();
    m_autoHideTimer->stop();
    m_aspectLabelTimer->stop();
    // Steps waiting on the screen wake up, see it gone and stop.
    if (m_waitingForStream) {
        m_waitingForStream = false;
        Q_EMIT streamWaitEnded();
    }
    if (m_awaitingResumeAnswer) {
        m_awaitingResumeAnswer = false;
        Q_EMIT resumeAnswered(false);
    }
    disposeAfterFlush();
}

QCoro::Task<void> PlayerSession::disposeAfterFlush()
{
    QPointer<MediaEngine> engine = m_engine;
    co_await flushWatchProgress();
    if (engine)
        engine->dispose();
}

// --- watch progress ------------------------------------------------------------------------------

void PlayerSession::saveWatchingEpisode()
{
    m_progressTimer->stop();
    if (!m_disposed)
        m_progressTimer->start(progressInterval, true);
}

bool PlayerSession::isAtWatchThreshold() const
{
    const qint64 duration = engineDurationMs();
    if (duration < 1)
        return false;
    // duration × 0.8 rounded half away from zero; 8 × duration is even, so no half occurs.
    return enginePositionMs() >= (duration * 8 + 5) / 10;
}

WatchData PlayerSession::buildWatchData() const
{
    const QStringList info = currentItemInfo();
    std::optional<qint64> pk;
    if (m_savedWatchRow && m_savedWatchRow->id == m_args.post.id && m_savedWatchRow->season == seasonForRows()
        && m_savedWatchRow->episode == m_episodeIndex)
        pk = m_savedWatchRow->pk;
    WatchData row(pk, m_args.post.id, movieTypeName(m_type), info.value(0), info.value(1), enginePositionMs(),
                  engineDurationMs(), seasonForRows(), m_episodeIndex, currentAudioTrackIndex(),
                  currentSubtitleTrackIndex(), 0);
    return row;
}

QCoro::Task<void> PlayerSession::tickWatchProgress()
{
    QPointer<PlayerSession> self(this);
    if (m_disposed || isLocalPlayback())
        co_return;
    if (m_thresholdReached) {
        m_progressTimer->stop();
        co_return;
    }
    const int item = m_item;
    try {
        if (isAtWatchThreshold()) {
            co_await onReachedWatchThreshold();
            if (self && m_item == item)
                m_progressTimer->stop();
            co_return;
        }
        const bool saved = co_await storeWatchData(false);
        if (!saved || !self || m_disposed || m_item != item)
            co_return;
        if (isSeries())
            sendWatchingEpisode();
    } catch (const std::exception &e) {
        // A failed tick is followed by the next one.
        qCWarning(lcPlayer).noquote() << "saving watch progress failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "saving watch progress failed with an exception of unknown type";
    }
}

void PlayerSession::sendWatchingEpisode()
{
    if (!m_bloc)
        return;
    std::optional<qint64> pk;
    if (m_watchingEpisode)
        pk = m_watchingEpisode->pk;
    const WatchingEpisode row(pk, m_args.post.id, m_seasonIndex, m_episodeIndex, enginePositionMs(),
                              engineDurationMs(), movieTypeName(m_type));
    PlayerSaveWatchingEpisodeEvent event;
    event.watchingEpisode = row;
    event.isNew = !m_watchingEpisode.has_value();
    m_bloc->add(event);
}

QCoro::Task<void> PlayerSession::saveWatchData(bool isSavedRemotely)
{
    co_await storeWatchData(isSavedRemotely);
}

QCoro::Task<bool> PlayerSession::storeWatchData(bool isSavedRemotely)
{
    QPointer<PlayerSession> self(this);
    if (isLocalPlayback())
        co_return true;
    if (m_thresholdReached && !isSavedRemotely)
        co_return true;
    if (enginePositionMs() < 1)
        co_return true;

    WatchData row = buildWatchData();
    row.isSavedRemotely = isSavedRemotely;
    const WatchProgressSaver saver = m_saver;
    const int item = m_item;
    const auto readBack = co_await saver.save(std::move(row));
    if (!readBack.ok())
        co_return false;
    // A row read after another item started belongs to the earlier item.
    if (self && m_item == item)
        m_savedWatchRow = readBack.value();
    co_return true;
}

QCoro::Task<void> PlayerSession::onReachedWatchThreshold()
{
    QPointer<PlayerSession> self(this);
    if (isLocalPlayback() || m_thresholdReached)
        co_return;
    m_thresholdReached = true;
    m_progressTimer->stop();

    const qint64 position = enginePositionMs();
    const qint64 duration = engineDurationMs();
    const WatchProgressSaver saver = m_saver;
    const qint64 id = m_args.post.id;
    const qint64 season = seasonForRows();
    const qint64 episode = m_episodeIndex;
    const int item = m_item;

    try {
        co_await saver.uploadWatched(id, season, episode, position, duration);
        if (!self || m_item != item)
            co_return;
        const bool saved = co_await storeWatchData(true);
        if (!saved)
            co_return;
        const auto deleted = co_await saver.forget(id);
        if (!deleted.ok() || !self)
            co_return;
        if (m_item == item)
            m_savedWatchRow.reset();
        co_await markEpisodeWatched(season, episode);
    } catch (const std::exception &e) {
        // The upload is made once and not retried; nothing is shown.
        qCWarning(lcPlayer).noquote() << "marking the episode watched failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "marking the episode watched failed with an exception of unknown type";
    }
}

QCoro::Task<void> PlayerSession::onVideoReady()
{
    co_await saveWatchedEpisode();
}

QCoro::Task<void> PlayerSession::saveWatchedEpisode()
{
    co_await markEpisodeWatched(m_seasonIndex, m_episodeIndex);
}

QCoro::Task<bool> PlayerSession::markEpisodeWatched(qint64 season, qint64 episode)
{
    QPointer<PlayerSession> self(this);
    if (!isSeries() || isLocalPlayback())
        co_return true;
    if (isEpisodeWatched(static_cast<int>(season), static_cast<int>(episode)))
        co_return true;

    const auto video = m_video;
    const qint64 id = m_args.post.id;
    WatchedEpisode row(std::nullopt, id, season, episode, QStringLiteral("subtitle"), nowMs());
    // Held before the write, so the start of playback and the threshold never store it twice.
    m_watchedEpisodes.append(row);
    const auto stored = co_await video->saveWatchedEpisode(row);
    if (!stored.ok()) {
        if (self) {
            for (qsizetype i = m_watchedEpisodes.size() - 1; i >= 0; --i) {
                if (m_watchedEpisodes[i].season == season && m_watchedEpisodes[i].episode == episode) {
                    m_watchedEpisodes.removeAt(i);
                    break;
                }
            }
        }
        co_return false;
    }
    if (!self)
        co_return true;

    std::optional<WatchingEpisode> watching;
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
    if (self && m_watchingEpisode && m_watchingEpisode->season == watching->season
        && m_watchingEpisode->episode == watching->episode)
        m_watchingEpisode.reset();
    co_return true;
}

QCoro::Task<void> PlayerSession::loadWatchedEpisodes()
{
    QPointer<PlayerSession> self(this);
    if (!isSeries() || isLocalPlayback())
        co_return;
    const auto video = m_video;
    const auto read = co_await video->getWatchedEpisodes(m_args.post.id);
    if (!self || m_disposed || !read.ok())
        co_return;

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

QCoro::Task<void> PlayerSession::flushWatchProgress()
{
    const std::shared_ptr<PlayerFlushWatch> watch = m_flushWatch;
    if (watch->started) {
        // A second leave waits for the running flush instead of closing before it ends.
        if (!watch->done)
            co_await qCoro(watch.get(), &PlayerFlushWatch::finished);
        co_return;
    }
    watch->started = true;
    m_progressTimer->stop();

    if (!isLocalPlayback()) {
        const WatchProgressSaver saver = m_saver;
        try {
            if (!m_thresholdReached)
                co_await storeWatchData(false);
            co_await saver.pushUnsent();
        } catch (const std::exception &e) {
            // Leaving never fails on the progress.
            qCWarning(lcPlayer).noquote() << "saving progress on leaving failed:" << QString::fromUtf8(e.what());
        } catch (...) {
            qCWarning(lcPlayer) << "saving progress on leaving failed with an exception of unknown type";
        }
    }
    watch->done = true;
    Q_EMIT watch->finished();
}
