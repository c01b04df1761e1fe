#include "screen/player/player_session.h"

#include "repository/app_repository.h"
#include "repository/video_repository.h"

#include <QTimer>

namespace {

class SystemTimer final : public PlayerTimer
{
public:
    explicit SystemTimer(QObject *parent) : PlayerTimer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &PlayerTimer::timeout);
    }
    void start(std::chrono::milliseconds interval, bool periodic) override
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

} // namespace

std::shared_ptr<PlayerTimerSource> PlayerTimerSource::system()
{
    static const auto source = std::make_shared<SystemTimerSource>();
    return source;
}

PlayerSession::PlayerSession(PlayerArgs args, PlayerBloc *bloc, std::shared_ptr<AppRepository> app,
                             std::shared_ptr<VideoRepository> video, MediaEngine *engine, QObject *parent,
                             std::shared_ptr<PlayerTimerSource> timers)
    : QObject(parent), m_args(std::move(args)), m_bloc(bloc), m_app(std::move(app)), m_video(std::move(video)),
      m_engine(engine), m_timerSource(timers ? std::move(timers) : PlayerTimerSource::system())
{
    m_seasonIndex = m_args.seasonIndex;
    m_episodeIndex = m_args.episodeIndex;
    m_type = m_args.type;
}

PlayerSession::~PlayerSession()
{
    dispose();
}

void PlayerSession::start() {}
void PlayerSession::answerResume(bool resume) { Q_UNUSED(resume) }
void PlayerSession::leave() {}
void PlayerSession::togglePlayPause() {}
void PlayerSession::forward10() {}
void PlayerSession::replay10() {}
void PlayerSession::onPointerActivity() {}
void PlayerSession::changeLockState() {}
void PlayerSession::setVolume(double volume) { Q_UNUSED(volume) }
bool PlayerSession::isEpisodeWatched(int season, int episode) const
{
    Q_UNUSED(season)
    Q_UNUSED(episode)
    return false;
}
void PlayerSession::selectEpisode(int season, int episode, int typeIndex)
{
    Q_UNUSED(season)
    Q_UNUSED(episode)
    Q_UNUSED(typeIndex)
}
void PlayerSession::selectQuality(int index, bool wasPlaying)
{
    Q_UNUSED(index)
    Q_UNUSED(wasPlaying)
}
void PlayerSession::skipNextEpisode() {}
QStringList PlayerSession::qualityLabels() const { return {}; }
QVariantList PlayerSession::audioTrackList() const { return {}; }
QVariantList PlayerSession::subtitleTrackList() const { return {}; }
void PlayerSession::selectAudioTrack(const QString &id) { Q_UNUSED(id) }
void PlayerSession::selectSubtitleTrack(const QString &id) { Q_UNUSED(id) }
void PlayerSession::dispose()
{
    m_disposed = true;
}
QUrl PlayerSession::getPlayLink() { return {}; }
QCoro::Task<void> PlayerSession::onQualityChosen(int index, bool wasPlaying)
{
    Q_UNUSED(index)
    Q_UNUSED(wasPlaying)
    co_return;
}
QCoro::Task<void> PlayerSession::onEpisodeSelected(int season, int episode, MovieType type)
{
    Q_UNUSED(season)
    Q_UNUSED(episode)
    Q_UNUSED(type)
    co_return;
}
bool PlayerSession::hasNextEpisode() const { return false; }
void PlayerSession::skipToNextEpisode() {}
QCoro::Task<void> PlayerSession::leavePlayer() { co_return; }
QList<MediaTrack> PlayerSession::usableAudioTracks() const { return {}; }
QList<MediaTrack> PlayerSession::usableSubtitleTracks() const { return {}; }
int PlayerSession::currentAudioTrackIndex() const { return -1; }
int PlayerSession::currentSubtitleTrackIndex() const { return -1; }
void PlayerSession::setDefaultTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle)
{
    Q_UNUSED(audio)
    Q_UNUSED(subtitle)
}
qint64 PlayerSession::resumePositionFromWatchData(const WatchData &row)
{
    Q_UNUSED(row)
    return 0;
}
QString PlayerSession::formatPlayerDuration(qint64 ms)
{
    Q_UNUSED(ms)
    return {};
}
QString PlayerSession::clearTitle(const QString &title) { return title; }
void PlayerSession::updateNewTime(qint64 targetMs) { Q_UNUSED(targetMs) }
void PlayerSession::saveWatchingEpisode() {}
QCoro::Task<void> PlayerSession::tickWatchProgress() { co_return; }
bool PlayerSession::isAtWatchThreshold() const { return false; }
QCoro::Task<void> PlayerSession::saveWatchData(bool isSavedRemotely)
{
    Q_UNUSED(isSavedRemotely)
    co_return;
}
QCoro::Task<void> PlayerSession::onReachedWatchThreshold() { co_return; }
QCoro::Task<void> PlayerSession::onVideoReady() { co_return; }
QCoro::Task<void> PlayerSession::saveWatchedEpisode() { co_return; }
QCoro::Task<void> PlayerSession::loadWatchedEpisodes() { co_return; }
QCoro::Task<void> PlayerSession::flushWatchProgress() { co_return; }
bool PlayerSession::isSeries() const { return m_args.post.isSeries(); }
QString PlayerSession::displaySubtitle() const { return {}; }
void PlayerSession::setSettingsPanelOpen(bool open) { Q_UNUSED(open) }
QCoro::Task<void> PlayerSession::initPlayback() { co_return; }
QCoro::Task<void> PlayerSession::waitForStream(std::chrono::milliseconds limit)
{
    Q_UNUSED(limit)
    co_return;
}
void PlayerSession::listenToEngine() {}
void PlayerSession::stopListening() {}
void PlayerSession::onEnginePosition(Micros position) { Q_UNUSED(position) }
void PlayerSession::onEngineDuration(Micros duration) { Q_UNUSED(duration) }
void PlayerSession::onEnginePlaying(bool playing) { Q_UNUSED(playing) }
void PlayerSession::onEngineCompleted(bool completed) { Q_UNUSED(completed) }
void PlayerSession::onEngineTracks(const MediaTracks &tracks) { Q_UNUSED(tracks) }
void PlayerSession::onBlocState(const PlayerBlocState &state) { Q_UNUSED(state) }
void PlayerSession::updateNextEpisodeShown() {}
void PlayerSession::hideController() {}
void PlayerSession::setControlsShown(bool shown) { Q_UNUSED(shown) }
void PlayerSession::setQuality(int index, QString code)
{
    Q_UNUSED(index)
    Q_UNUSED(code)
}
bool PlayerSession::isSameEpisodeWatched(int season, int episode) const
{
    Q_UNUSED(season)
    Q_UNUSED(episode)
    return false;
}
const Season *PlayerSession::currentSeason() const { return nullptr; }
int PlayerSession::currentEpisodesCount() const { return 0; }
QStringList PlayerSession::currentItemInfo() const { return {}; }
WatchData PlayerSession::buildWatchData() const { return {}; }
qint64 PlayerSession::enginePositionMs() const { return 0; }
qint64 PlayerSession::engineDurationMs() const { return 0; }
