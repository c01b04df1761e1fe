/*
 * Implements MediaEngine on libmpv. A core is made with fixed options and property observers,
 * either here or by the reserve, and then adopted. mpv's wakeup callback queues drainEvents on the
 * engine's thread, which reads every pending event and turns property changes into cached fields
 * and change signals. Requests go out asynchronously. Each request a caller awaits gets a reply
 * slot keyed by request id, completed from the reply event or with kDisposedCode on disposal; the
 * awaiting coroutine then resumes from the event loop. Video can be held off until the render
 * context exists, and a load that failed meanwhile is reissued.
 */
#include "screen/player/engine/mpv_media_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

#include <mpv/client.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcMpvEngine, "zelmora.player.engine", QtWarningMsg)

namespace {

// The reply code of a request the engine's disposal ended, besides mpv's own error codes.
constexpr int kDisposedCode = INT_MIN;

// These values are the reply_userdata each property is observed with, starting at 1. A
// property-change event's reply_userdata therefore selects the matching case in handleProperty.
enum Observed : quint64 {
    TimePos = 1,
    Duration,
    Pause,
    EofReached,
    PausedForCache,
    Seeking,
    IdleActive,
    Volume,
    Speed,
    TrackList,
    Aid,
    Sid,
    SubText,
    VideoWidth,
    VideoHeight,
    AreaWidth,
    AreaHeight,
};

struct ObservedProperty
{
    Observed id;
    const char *name;
    mpv_format format;
};

// makeCore observes these properties in this order and dispose unobserves them. The format given
// for each property decides which of handleProperty's decoded values its case reads.
constexpr ObservedProperty kObserved[] = {
    {TimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {Duration, "duration", MPV_FORMAT_DOUBLE},
    {Pause, "pause", MPV_FORMAT_FLAG},
    {EofReached, "eof-reached", MPV_FORMAT_FLAG},
    {PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {Seeking, "seeking", MPV_FORMAT_FLAG},
    {IdleActive, "idle-active", MPV_FORMAT_FLAG},
    {Volume, "volume", MPV_FORMAT_DOUBLE},
    {Speed, "speed", MPV_FORMAT_DOUBLE},
    {TrackList, "track-list", MPV_FORMAT_NODE},
    {Aid, "aid", MPV_FORMAT_STRING},
    {Sid, "sid", MPV_FORMAT_STRING},
    {SubText, "sub-text", MPV_FORMAT_STRING},
    {VideoWidth, "dwidth", MPV_FORMAT_INT64},
    {VideoHeight, "dheight", MPV_FORMAT_INT64},
    {AreaWidth, "osd-width", MPV_FORMAT_INT64},
    {AreaHeight, "osd-height", MPV_FORMAT_INT64},
};

// Non-finite and non-positive values become zero. For example, 1.5 seconds gives 1500000
// microseconds.
std::chrono::microseconds secondsToMicros(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return std::chrono::microseconds{0};
    return std::chrono::microseconds{std::llround(seconds * 1e6)};
}

// Six fixed decimals keep whole microseconds, and QByteArray::number always writes "." as the
// decimal point. For example, 1500000 microseconds becomes "1.500000".
QByteArray secondsText(std::chrono::microseconds value)
{
    return QByteArray::number(double(value.count()) / 1e6, 'f', 6);
}

// This is a linear search by key. A node that is not a map gives null, and so does a missing key.
const mpv_node *mapValue(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

QString mapString(const mpv_node &map, const char *key)
{
    const mpv_node *value = mapValue(map, key);
    return value && value->format == MPV_FORMAT_STRING ? QString::fromUtf8(value->u.string) : QString();
}

// The two pseudo tracks come first in both lists, even when the node is missing or is not an
// array. Entries without an integer id are skipped, as are entries whose type is neither audio nor
// sub. The id is kept as decimal text, so id 2 becomes "2", which the select calls pass back to
// mpv.
MediaTracks parseTracks(const mpv_node &list)
{
    MediaTracks tracks;
    const MediaTrack pseudo[] = {{QStringLiteral("auto"), {}, {}, false}, {QStringLiteral("no"), {}, {}, false}};
    for (const MediaTrack &track : pseudo) {
        tracks.audio.append(track);
        tracks.subtitle.append(track);
    }
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        const mpv_node *id = mapValue(entry, "id");
        if (!id || id->format != MPV_FORMAT_INT64)
            continue;
        const mpv_node *isDefault = mapValue(entry, "default");
        MediaTrack track{QString::number(id->u.int64), mapString(entry, "title"), mapString(entry, "lang"),
                         isDefault && isDefault->format == MPV_FORMAT_FLAG && isDefault->u.flag};
        const QString type = mapString(entry, "type");
        if (type == QLatin1String("audio"))
            tracks.audio.append(track);
        else if (type == QLatin1String("sub"))
            tracks.subtitle.append(track);
    }
    return tracks;
}

// Names the scheme only: a link may carry an access token, and errors end up in logs.
QString refusalMessage(const QUrl &address)
{
    const QString scheme = address.scheme();
    return scheme.isEmpty() ? QStringLiteral("Refused address: not an absolute local path")
                            : QStringLiteral("Refused address: scheme \"%1\" is not played").arg(scheme.left(32));
}

// Awaits a reply slot. It is ready at once if the slot already holds a code; otherwise it stores
// the coroutine handle for complete() to resume. Resuming yields the stored code.
struct ReplyAwaiter
{
    std::shared_ptr<mpv_detail::ReplySlot> slot;
    bool await_ready() const noexcept { return slot->code.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { slot->waiter = waiter; }
    int await_resume() const noexcept { return *slot->code; }
};

} // namespace

MpvCore::~MpvCore()
{
    // The handle is stopped and freed together with this MpvCore object.
    if (m_handle)
        mpv_terminate_destroy(m_handle);
}

MpvMediaEngine::MpvMediaEngine(MpvEngineOptions options, QObject *parent)
    : MpvMediaEngine(std::move(options), nullptr, parent)
{
}

MpvMediaEngine::MpvMediaEngine(MpvEngineOptions options, MpvCorePtr core, QObject *parent)
    : MediaEngine(parent), m_options(std::move(options))
{
    // Registers the type so that MediaTracks can be carried by queued signal connections.
    qRegisterMetaType<MediaTracks>();
    // Without a core from the reserve, the engine makes one on the calling thread. If that fails
    // as well, m_core stays empty and every call that checks it does nothing.
    if (!core) {
        // The application object sets the C locale from the environment; mpv needs a "." decimal point.
        std::setlocale(LC_NUMERIC, "C");
        core = makeCore(m_options);
    }
    adopt(std::move(core));
}

MpvMediaEngine::~MpvMediaEngine()
{
    // Completes any awaited replies and releases the core before the object goes.
    dispose();
}

MpvCorePtr MpvMediaEngine::makeCore(const MpvEngineOptions &options)
{
    // Returns null on a failed create or initialise and logs the failure. A refused option is only
    // logged, and initialisation still goes ahead.
    mpv_handle *handle = mpv_create();
    if (!handle) {
        qCWarning(lcMpvEngine) << "mpv_create failed";
        return nullptr;
    }
    auto core = std::make_shared<MpvCore>(handle);

    // An empty cacheDir falls back to the system temp directory; encodeName converts the path into
    // the file-system encoding.
    const QByteArray cacheDir = QFile::encodeName(options.cacheDir.isEmpty() ? QDir::tempPath() : options.cacheDir);
    const QByteArray hwdec = options.hwdec.toUtf8();
    const QByteArray audioOutput = options.audioOutput.toUtf8();
    // These settings are applied before mpv_initialize. vo=libmpv lets a render context draw the
    // frames, and vo=null decodes without any output. The remaining entries turn off mpv's own
    // config, scripts, on-screen controls, key bindings and ytdl, and keep the core idle and the
    // file open at its end.
    const std::pair<const char *, QByteArray> settings[] = {
        {"config", "no"},
        {"vo", options.render ? "libmpv" : "null"},
        {"hwdec", hwdec.isEmpty() ? QByteArray("no") : hwdec},
        {"gpu-hwdec-interop", "no"},
        {"keep-open", "yes"},
        {"idle", "yes"},
        // Without a sound device mpv would drop the audio track, and the audio menu could not switch.
        {"audio-fallback-to-null", "yes"},
        {"sub-auto", "no"},
        {"sub-visibility", "no"},
        {"load-scripts", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"osd-level", "0"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"network-timeout", "5"},
        {"cache", "yes"},
        {"cache-on-disk", "yes"},
        {"cache-dir", cacheDir},
        {"demuxer-max-bytes", "33554432"},
        {"demuxer-max-back-bytes", "33554432"},
        {"hr-seek", "yes"},
    };
    for (const auto &[name, value] : settings) {
        if (mpv_set_option_string(handle, name, value.constData()) < 0)
            qCWarning(lcMpvEngine) << "mpv refused option" << name;
    }
    // An empty audio output leaves mpv's default in place.
    if (!audioOutput.isEmpty())
        mpv_set_option_string(handle, "ao", audioOutput.constData());

    // On this failure path the local core goes out of scope, and its destructor frees the handle.
    const int initialised = mpv_initialize(handle);
    if (initialised < 0) {
        qCWarning(lcMpvEngine) << "mpv_initialize failed:" << mpv_error_string(initialised);
        return nullptr;
    }
    // Their first values wait in the core's event queue until an engine drains it.
    for (const ObservedProperty &property : kObserved)
        mpv_observe_property(handle, property.id, property.name, property.format);
    return core;
}

void MpvMediaEngine::adopt(MpvCorePtr core)
{
    if (!core)
        return;
    m_core = std::move(core);
    // This engine is registered as the callback's context; dispose clears the callback before the
    // core is released.
    mpv_set_wakeup_callback(m_core->handle(), &MpvMediaEngine::onWakeup, this);
    // Events that arrived before there was a callback to tell of them.
    onWakeup(this);
}

void MpvMediaEngine::onWakeup(void *self)
{
    // Called on one of mpv's threads: only queue a drain on the engine's thread.
    auto *engine = static_cast<MpvMediaEngine *>(self);
    // The atomic flag collapses many wakeups into one queued drain. drainEvents clears the flag
    // before reading, so a wakeup during the drain queues another drain.
    if (!engine->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(engine, &MpvMediaEngine::drainEvents, Qt::QueuedConnection);
}

void MpvMediaEngine::drainEvents()
{
    m_drainQueued.store(false);
    QPointer<MpvMediaEngine> self(this);
    // A slot may dispose of (or delete) the engine while events are being handled.
    while (self && m_core) {
        // A timeout of 0 returns at once; MPV_EVENT_NONE means the queue is empty.
        const mpv_event *event = mpv_wait_event(m_core->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvMediaEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        // Here reply_userdata is the Observed value the property was registered with.
        handleProperty(event.reply_userdata, property->data, property->format);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        // Requests sent without a reply slot find no entry here, so their failures are only
        // logged.
        if (const SlotPtr slot = m_replies.take(event.reply_userdata))
            complete(slot, event.error);
        else if (event.error < 0)
            qCDebug(lcMpvEngine) << "mpv request failed:" << mpv_error_string(event.error);
        break;
    // Everything from START_FILE to PLAYBACK_RESTART counts as loading for the buffering flag.
    case MPV_EVENT_START_FILE:
        m_loading = true;
        updateBuffering();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_loading = false;
        updateBuffering();
        break;
    case MPV_EVENT_END_FILE: {
        m_loading = false;
        updateBuffering();
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        // This case applies only while video is held for the render context and a load is
        // remembered. renderContextCreated reissues that load once the flag set here is seen.
        if (end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_NOTHING_TO_PLAY && m_videoHeld
            && m_loadWithoutVideo) {
            // A file without sound has nothing to play while its video is off: sent again with it.
            m_reloadWithVideo = true;
            break;
        }
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            Q_EMIT errorOccurred(QString::fromUtf8(mpv_error_string(end->error)));
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        // mpv shutting down ends the engine in the same way a caller's dispose does.
        dispose();
        break;
    default:
        break;
    }
}

void MpvMediaEngine::handleProperty(quint64 id, const void *data, int format)
{
    // Each value is decoded once according to its format. A missing value or a different format
    // leaves it at zero, false or null, so a property that disappears resets its field; for
    // example, a missing duration reports 0.
    const bool none = format == MPV_FORMAT_NONE || !data;
    const bool flag = !none && format == MPV_FORMAT_FLAG && *static_cast<const int *>(data) != 0;
    const double number = !none && format == MPV_FORMAT_DOUBLE ? *static_cast<const double *>(data) : 0.0;
    const qint64 integer = !none && format == MPV_FORMAT_INT64 ? *static_cast<const int64_t *>(data) : 0;
    const char *text = !none && format == MPV_FORMAT_STRING ? *static_cast<char *const *>(data) : nullptr;

    switch (Observed(id)) {
    case TimePos:
        if (const Micros value = secondsToMicros(number); value != m_position) {
            m_position = value;
            Q_EMIT positionChanged(value);
        }
        break;
    case Duration:
        if (const Micros value = secondsToMicros(number); value != m_duration) {
            m_duration = value;
            Q_EMIT durationChanged(value);
        }
        break;
    case Pause:
        // A missing value counts as paused, and likewise as idle below, so playing is reported as
        // false.
        m_paused = none || flag;
        updatePlaying();
        break;
    case IdleActive:
        m_idle = none || flag;
        updatePlaying();
        break;
    case EofReached:
        if (flag != m_completed) {
            m_completed = flag;
            Q_EMIT completedChanged(flag);
        }
        break;
    case PausedForCache:
        m_pausedForCache = flag;
        updateBuffering();
        break;
    case Seeking:
        m_seeking = flag;
        updateBuffering();
        break;
    case Volume:
        // Volume and speed keep their last value when mpv reports none.
        if (!none && number != m_volume) {
            m_volume = number;
            Q_EMIT volumeChanged(number);
        }
        break;
    case Speed:
        if (!none && number != m_rate) {
            m_rate = number;
            Q_EMIT rateChanged(number);
        }
        break;
    case TrackList: {
        // A missing list still yields the two pseudo tracks for each kind.
        MediaTracks tracks = parseTracks(none ? mpv_node{} : *static_cast<const mpv_node *>(data));
        if (tracks != m_tracks) {
            m_tracks = std::move(tracks);
            Q_EMIT tracksChanged(m_tracks);
        }
        break;
    }
    case Aid:
    case Sid: {
        // A missing track id reads as "no".
        const QString value = text ? QString::fromUtf8(text) : QStringLiteral("no");
        QString &current = id == Aid ? m_aid : m_sid;
        if (value != current) {
            current = value;
            if (id == Aid)
                Q_EMIT currentAudioTrackChanged(value);
            else
                Q_EMIT currentSubtitleTrackChanged(value);
        }
        break;
    }
    case SubText: {
        QStringList lines;
        // Empty text gives an empty list, not a list holding one empty line.
        if (text && *text)
            lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        if (lines != m_subtitleLines) {
            m_subtitleLines = lines;
            Q_EMIT subtitleLinesChanged(lines);
        }
        break;
    }
    // Each of the four sizes feeds applyFitMode, which sends nothing unless the resulting flags
    // change.
    case VideoWidth:
        m_videoWidth = integer;
        applyFitMode();
        break;
    case VideoHeight:
        m_videoHeight = integer;
        applyFitMode();
        break;
    case AreaWidth:
        m_areaWidth = integer;
        applyFitMode();
        break;
    case AreaHeight:
        m_areaHeight = integer;
        applyFitMode();
        break;
    }
}

void MpvMediaEngine::updatePlaying()
{
    // Playing means neither paused nor idle, so an idle core reports not playing even when it is
    // unpaused.
    const bool playing = !m_paused && !m_idle;
    if (playing != m_playing) {
        m_playing = playing;
        Q_EMIT playingChanged(playing);
    }
}

void MpvMediaEngine::updateBuffering()
{
    // Buffering is true while a file is loading, while playback waits on the cache, or while a
    // seek is in progress.
    const bool buffering = m_loading || m_pausedForCache || m_seeking;
    if (buffering != m_buffering) {
        m_buffering = buffering;
        Q_EMIT bufferingChanged(buffering);
    }
}

bool MpvMediaEngine::acceptAddress(const QUrl &address, QByteArray *target)
{
    // target is written only when this function returns true.
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    // The scheme is compared in lower case, so "HTTPS" is accepted. A link without a host is
    // refused, and an accepted link is passed to mpv in its percent-encoded form.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (address.host().isEmpty())
            return false;
        *target = address.toString(QUrl::FullyEncoded).toUtf8();
        return true;
    }
    // A local file: a file URL without a host, or a bare absolute path. An absolute path starts with
    // "/", so mpv can never read a protocol prefix ("lavfi://", "ytdl://", ...) into it.
    QString path;
    if (scheme == QLatin1String("file")) {
        if (!address.host().isEmpty())
            return false;
        path = address.toLocalFile();
    } else if (scheme.isEmpty()) {
        path = address.path();
    } else {
        return false;
    }
    // For example, "video.mkv" without a scheme is refused as a relative path, while
    // "/data/a/../b.mkv" is accepted and passed as "/data/b.mkv" after cleanPath.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !path.startsWith(QLatin1Char('/')))
        return false;
    *target = QFile::encodeName(QDir::cleanPath(path));
    return true;
}

QCoro::Task<MediaOpenResult> MpvMediaEngine::open(QUrl address, Micros start, bool play)
{
    // Without a core, the result is whatever m_openWithoutCore holds; dispose sets it to Disposed.
    if (!m_core)
        co_return m_openWithoutCore;
    QByteArray target;
    if (!acceptAddress(address, &target)) {
        Q_EMIT errorOccurred(refusalMessage(address));
        co_return MediaOpenResult::RefusedAddress;
    }
    // A named awaiter and no aggregate temporaries in this frame: g++ 12 released a shared_ptr
    // twice when they were. Nothing of the engine is touched after the wait: it may be gone by then.
    ReplyAwaiter reply{startLoad(target, start, play)};
    const int code = co_await reply;
    // A non-negative code means mpv answered the loadfile command without error. Whether the file
    // actually plays is reported later through events.
    if (code >= 0)
        co_return MediaOpenResult::Accepted;
    co_return code == kDisposedCode ? MediaOpenResult::Disposed : MediaOpenResult::Failed;
}

std::shared_ptr<mpv_detail::ReplySlot> MpvMediaEngine::startLoad(const QByteArray &target, Micros start, bool play)
{
    auto slot = std::make_shared<mpv_detail::ReplySlot>();
    const Load load{target, start, play};
    // A new load cancels any pending reload of the previous load.
    m_reloadWithVideo = false;
    if (m_options.render && !m_renderReady) {
        // The file opens while the render context is being made; its video starts with the context.
        if (!m_videoHeld) {
            // vid is set to "no" only for the first held load. Later loads in the same wait only
            // replace the remembered load.
            m_videoHeld = true;
            setString("vid", "no");
        }
        m_loadWithoutVideo = load;
    }
    issueLoad(load, slot);
    return slot;
}

void MpvMediaEngine::issueLoad(const Load &load, const SlotPtr &slot)
{
    // pause is requested before loadfile, so the file opens already in the requested play or pause
    // state.
    setFlag("pause", !load.play);
    // For example, a start of 90 s sends "start=90.000000". A start of zero or less sends no start
    // option, so playback begins at the start of the file.
    if (load.start > Micros{0})
        command({"loadfile", load.target, "replace", "start=" + secondsText(load.start)}, slot);
    else
        command({"loadfile", load.target, "replace"}, slot);
}

void MpvMediaEngine::renderContextCreated()
{
    // This is marked first, so any load that comes later goes out with video enabled.
    m_renderReady = true;
    if (!m_videoHeld || !m_core)
        return;
    m_videoHeld = false;
    // Before the file's tracks are chosen this only sets the choice; after, mpv starts the video
    // where playback is.
    setString("vid", "auto");
    const std::optional<Load> load = std::exchange(m_loadWithoutVideo, std::nullopt);
    // The load is reissued only when the held load ended with nothing to play. The reissue has no
    // reply slot, so no caller awaits it.
    if (std::exchange(m_reloadWithVideo, false) && load)
        issueLoad(*load, {});
}

void MpvMediaEngine::play()
{
    if (m_completed)
        seek(Micros{0}); // play at the end starts over, as a player's play button does
    setFlag("pause", false);
}

void MpvMediaEngine::pause()
{
    setFlag("pause", true);
}

void MpvMediaEngine::playOrPause()
{
    if (m_completed) {
        play();
        return;
    }
    // Toggled inside mpv, so two quick presses cancel out even before the first is reported.
    command({"cycle", "pause"});
}

void MpvMediaEngine::stop()
{
    // stop forgets a held load, so a later render context does not reissue it.
    m_loadWithoutVideo.reset();
    m_reloadWithVideo = false;
    command({"stop"});
}

void MpvMediaEngine::seek(Micros position)
{
    // Negative positions are clamped to 0 and sent as seconds text for an absolute seek.
    command({"seek", secondsText(std::max(position, Micros{0})), "absolute"});
}

void MpvMediaEngine::setRate(double rate)
{
    // Zero, negative and non-finite rates are ignored.
    if (std::isfinite(rate) && rate > 0)
        setDouble("speed", rate);
}

void MpvMediaEngine::setVolume(double volume)
{
    if (std::isfinite(volume))
        setDouble("volume", std::clamp(volume, 0.0, 100.0));
}

void MpvMediaEngine::selectAudioTrack(const QString &id)
{
    setString("aid", id.toUtf8());
}

void MpvMediaEngine::selectSubtitleTrack(const QString &id)
{
    setString("sid", id.toUtf8());
}

QCoro::Task<bool> MpvMediaEngine::addSubtitle(QUrl address, QString title)
{
    QByteArray target;
    // With no core, nothing is emitted. A refused address emits errorOccurred, as it does in
    // open().
    if (!m_core || !acceptAddress(address, &target)) {
        if (m_core)
            Q_EMIT errorOccurred(refusalMessage(address));
        co_return false;
    }
    ReplyAwaiter reply{std::make_shared<mpv_detail::ReplySlot>()};
    command({"sub-add", target, "select", title.toUtf8()}, reply.slot);
    const int code = co_await reply;
    // Returns true when sub-add succeeded. Disposal completes the slot with kDisposedCode, which
    // gives false.
    co_return code >= 0;
}

void MpvMediaEngine::setFitMode(VideoFitMode mode)
{
    m_fitMode = mode;
    applyFitMode();
}

void MpvMediaEngine::applyFitMode()
{
    bool keepAspect = true;
    bool crop = false;
    // Until all four sizes are positive, FitHeight and FitWidth do not crop. For example, a
    // 1920x1080 picture in a 1000x1000 area gives 1920*1000 > 1000*1080, so the picture is wider
    // and FitHeight crops it.
    const bool known = m_videoWidth > 0 && m_videoHeight > 0 && m_areaWidth > 0 && m_areaHeight > 0;
    // Compare the picture's and the area's aspect ratios without dividing.
    const bool videoWider = known && m_videoWidth * m_areaHeight > m_areaWidth * m_videoHeight;
    // Equal ratios make both this and videoWider false, so neither fit mode crops.
    const bool videoTaller = known && m_videoWidth * m_areaHeight < m_areaWidth * m_videoHeight;
    switch (m_fitMode) {
    case VideoFitMode::Contain:
        break;
    case VideoFitMode::Cover:
        crop = true;
        break;
    case VideoFitMode::Fill:
        keepAspect = false;
        break;
    case VideoFitMode::FitHeight:
        crop = videoWider; // a wider picture overflows the sides when its height fills the area
        break;
    case VideoFitMode::FitWidth:
        crop = videoTaller;
        break;
    }
    // Only a change of the two flags is sent to mpv.
    if (m_appliedFit == std::pair(keepAspect, crop))
        return;
    m_appliedFit = std::pair(keepAspect, crop);
    setFlag("keepaspect", keepAspect);
    // panscan 1 crops the picture to fill the area while keepaspect is on; panscan 0 shows the
    // whole picture.
    setDouble("panscan", crop ? 1.0 : 0.0);
}

void MpvMediaEngine::dispose()
{
    // A second call finds no reply waiting and no core, and does nothing.
    m_openWithoutCore = MediaOpenResult::Disposed;
    // Every awaiting coroutine is completed with kDisposedCode before the core goes, and opens
    // made after this report Disposed instead of touching a core.
    for (const SlotPtr &slot : std::as_const(m_replies))
        complete(slot, kDisposedCode);
    m_replies.clear();
    if (!m_core)
        return;
    mpv_handle *handle = m_core->handle();
    // After this returns mpv calls no wakeup callback any more.
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    for (const ObservedProperty &property : kObserved)
        mpv_unobserve_property(handle, property.id);
    // The render context may still hold the core for a moment: stop playback now.
    const char *stopArgs[] = {"stop", nullptr};
    // This is sent with no reply id, while the handle is still valid, before m_core is reset.
    mpv_command_async(handle, 0, stopArgs);
    m_core.reset();
}

quint64 MpvMediaEngine::registerSlot(const SlotPtr &slot)
{
    if (!slot)
        return 0;
    // Ids increase for each request of this engine, so each reply event finds its own slot in
    // m_replies.
    const quint64 id = m_nextReplyId++;
    m_replies.insert(id, slot);
    return id;
}

void MpvMediaEngine::complete(const SlotPtr &slot, int code)
{
    // A slot completes at most once; a later reply or disposal for the same slot is ignored.
    if (!slot || slot->code)
        return;
    // The code is stored before any resume, so await_resume can read it, and an await that starts
    // later finds the slot ready at once.
    slot->code = code;
    if (std::coroutine_handle<> waiter = std::exchange(slot->waiter, {})) {
        // Resume from the event loop, never from inside the event drain or a caller's call.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        else
            waiter.resume();
    }
}

void MpvMediaEngine::command(std::initializer_list<QByteArray> args, const SlotPtr &slot)
{
    if (!m_core) {
        // Without a core, the slot completes at once with kDisposedCode.
        complete(slot, kDisposedCode);
        return;
    }
    // mpv copies the arguments; the array form means no argument is ever parsed as a command.
    std::vector<const char *> argv;
    argv.reserve(args.size() + 1);
    for (const QByteArray &arg : args)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    // The slot is registered before sending, so its id travels with the request. A request without
    // a slot is sent with id 0.
    const quint64 id = registerSlot(slot);
    const int queued = mpv_command_async(m_core->handle(), id, argv.data());
    // When mpv refuses to queue the request, the slot is completed with mpv's error code and no
    // entry is left in m_replies.
    if (queued < 0) {
        m_replies.remove(id);
        complete(slot, queued);
    }
}

void MpvMediaEngine::setFlag(const char *name, bool value)
{
    if (!m_core)
        return;
    int flag = value ? 1 : 0;
    // mpv copies the value while queueing the request, so a local variable is enough.
    mpv_set_property_async(m_core->handle(), 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvMediaEngine::setDouble(const char *name, double value)
{
    if (!m_core)
        return;
    mpv_set_property_async(m_core->handle(), 0, name, MPV_FORMAT_DOUBLE, &value);
}

void MpvMediaEngine::setString(const char *name, const QByteArray &value)
{
    if (!m_core)
        return;
    const char *text = value.constData();
    // For MPV_FORMAT_STRING, mpv takes a pointer to the char pointer rather than the text itself.
    mpv_set_property_async(m_core->handle(), 0, name, MPV_FORMAT_STRING, &text);
}
