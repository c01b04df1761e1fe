#pragma once

#include "screen/player/engine/media_engine.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

struct mpv_handle;
struct mpv_event;

// One libmpv core. The engine and the video item's render context each hold a reference, so the
// core is destroyed only after the render context that uses it has been freed.
class MpvCore
{
public:
    explicit MpvCore(mpv_handle *handle) : m_handle(handle) {}
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    mpv_handle *handle() const { return m_handle; }

private:
    mpv_handle *m_handle;
};
using MpvCorePtr = std::shared_ptr<MpvCore>;

struct MpvEngineOptions
{
    // true: video goes to an MpvVideoItem (vo=libmpv) and starts once its render context exists;
    // false: no video output at all (vo=null).
    bool render = true;
    QString hwdec = QStringLiteral("auto-safe");
    QString audioOutput;  // empty: libmpv's default
    QString cacheDir;     // on-disk demuxer cache; empty: the system's temporary folder

    bool operator==(const MpvEngineOptions &) const = default;
};

namespace mpv_detail {
// The outcome of one asynchronous mpv request, handed to the coroutine that waits for it.
struct ReplySlot
{
    std::optional<int> code;
    std::coroutine_handle<> waiter;
};
} // namespace mpv_detail

// libmpv behind MediaEngine. Every call on the UI thread only queues a request through libmpv's
// asynchronous API; mpv's own core thread does the work and its events are drained back on the UI
// thread, where they become the signals. Reads answer from the last observed values.
class MpvMediaEngine : public MediaEngine
{
    Q_OBJECT
public:
    explicit MpvMediaEngine(MpvEngineOptions options = {}, QObject *parent = nullptr);
    // On a core made ahead by makeCore() with the same options; a null core makes one now.
    MpvMediaEngine(MpvEngineOptions options, MpvCorePtr core, QObject *parent = nullptr);
    ~MpvMediaEngine() override;

    // A started core with these options and the engine's property observers, ready for an engine;
    // null when libmpv refuses. Callable on any thread once the media engine is initialised (which
    // sets the numeric locale mpv needs).
    static MpvCorePtr makeCore(const MpvEngineOptions &options);

    // False when libmpv failed to start; every operation then does nothing and open() fails.
    bool isValid() const { return m_core != nullptr; }
    const MpvEngineOptions &options() const { return m_options; }
    // The core for a render context; null after dispose().
    MpvCorePtr core() const { return m_core; }
    // Called by the video item on the UI thread once its render context exists: the video of a
    // load sent before it is switched on now.
    void renderContextCreated();
    bool hasRenderContext() const { return m_renderReady; }

    // http(s) links and local files only; fills the text handed to mpv.
    static bool acceptAddress(const QUrl &address, QByteArray *target);

    QCoro::Task<MediaOpenResult> open(QUrl address, Micros start = Micros{0}, bool play = true) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void stop() override;
    void seek(Micros position) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void selectAudioTrack(const QString &id) override;
    void selectSubtitleTrack(const QString &id) override;
    QCoro::Task<bool> addSubtitle(QUrl address, QString title) override;
    void setFitMode(VideoFitMode mode) override;
    void dispose() override;

    Micros position() const override { return m_position; }
    Micros duration() const override { return m_duration; }
    bool isPlaying() const override { return m_playing; }
    bool isCompleted() const override { return m_completed; }
    bool isBuffering() const override { return m_buffering; }
    double volume() const override { return m_volume; }
    double rate() const override { return m_rate; }
    MediaTracks tracks() const override { return m_tracks; }
    QString currentAudioTrack() const override { return m_aid; }
    QString currentSubtitleTrack() const override { return m_sid; }
    QStringList subtitleLines() const override { return m_subtitleLines; }

private:
    using SlotPtr = std::shared_ptr<mpv_detail::ReplySlot>;
    struct Load
    {
        QByteArray target;
        Micros start;
        bool play;
    };

    void adopt(MpvCorePtr core);
    static void onWakeup(void *self);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleProperty(quint64 id, const void *data, int format);
    SlotPtr startLoad(const QByteArray &target, Micros start, bool play);
    void issueLoad(const Load &load, const SlotPtr &slot);
    void command(std::initializer_list<QByteArray> args, const SlotPtr &slot = {});
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    void setString(const char *name, const QByteArray &value);
    quint64 registerSlot(const SlotPtr &slot);
    static void complete(const SlotPtr &slot, int code);
    void updatePlaying();
    void updateBuffering();
    void applyFitMode();

    MpvEngineOptions m_options;
    MpvCorePtr m_core;
    std::atomic<bool> m_drainQueued{false};
    // What open() answers with no core: libmpv failed to start, or the engine was disposed.
    MediaOpenResult m_openWithoutCore = MediaOpenResult::Failed;
    bool m_renderReady = false;
    // Loads sent before the render context exist go with the video off (vid=no): mpv would fail its
    // video output for good otherwise. The last such load is kept, to be sent again once the
    // context exists when mpv refused it for want of any other stream.
    bool m_videoHeld = false;
    std::optional<Load> m_loadWithoutVideo;
    bool m_reloadWithVideo = false;
    QHash<quint64, SlotPtr> m_replies;
    quint64 m_nextReplyId = 1;

    Micros m_position{0};
    Micros m_duration{0};
    bool m_paused = true;
    bool m_idle = true;
    bool m_playing = false;
    bool m_completed = false;
    bool m_loading = false;
    bool m_pausedForCache = false;
    bool m_seeking = false;
    bool m_buffering = false;
    double m_volume = 100.0;
    double m_rate = 1.0;
    MediaTracks m_tracks;
    QString m_aid = QStringLiteral("auto");
    QString m_sid = QStringLiteral("auto");
    QStringList m_subtitleLines;
    VideoFitMode m_fitMode = VideoFitMode::Contain;
    qint64 m_videoWidth = 0;
    qint64 m_videoHeight = 0;
    qint64 m_areaWidth = 0;
    qint64 m_areaHeight = 0;
    std::optional<std::pair<bool, bool>> m_appliedFit; // keepaspect, panscan on
};
