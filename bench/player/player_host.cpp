// The application's side of the player benchmark: a Qt Quick window whose whole content is the
// application's video item on an MpvMediaEngine, as the player screen shows it. run.py drives it
// and the mpv command alike; the swap probe (LD_PRELOAD) stamps the first picture on screen.
//
//   bench_player_host --open URL           from process start, as the application starts: the window
//                                          shows while libmpv is opened and a core made on threads of
//                                          their own; the engine on that core loads at once
//   bench_player_host --serve [--reserve | --engine-first]
//                                          a running player: prints "ready" once its window is on
//                                          screen, then takes "open URL" lines on standard input.
//                                          Plain, each "open" makes a new engine and the item first;
//                                          with --reserve the engine reserve makes a core at start,
//                                          as the application's start does, and "open" takes it and
//                                          makes the item, as opening the player screen does; with
//                                          --engine-first engine, item and render context exist
//                                          before any "open".
//   bench_player_host --make-clip PATH SECONDS [SIZE]
//                                          writes the tests' clip (ffmpeg), SIZE e.g. 1280x720

#include "media_fixture.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/engine/mpv_engine_reserve.h"
#include "screen/player/engine/mpv_media_engine.h"
#include "screen/player/engine/mpv_video_item.h"

#include <mpv/client.h>

#include <QCoro/QCoroThread>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr QSize kWindowSize(640, 360);

// BENCH_TRACE=1: milestones on standard error with CLOCK_MONOTONIC seconds, the probe's clock.
void trace(const char *what)
{
    static const bool on = qEnvironmentVariableIsSet("BENCH_TRACE");
    if (!on)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "trace %lld.%09ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec, what);
}

MpvEngineOptions engineOptions(const QString &cacheDir)
{
    // The application's options with the decoder and audio output the benchmark sets on both sides.
    MpvEngineOptions options;
    options.render = true;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.cacheDir = cacheDir;
    return options;
}

class Player
{
public:
    Player(QQuickWindow *window, QString cacheDir) : m_window(window), m_cacheDir(std::move(cacheDir)) {}

    // The player screen's own order: engine (from the reserve when it is used, on `core` when given),
    // then the item that shows it over the whole window.
    void create(MpvCorePtr core = {})
    {
        if (m_engine)
            return;
        trace("engine create");
        if (core)
            m_engine = std::make_unique<MpvMediaEngine>(engineOptions(m_cacheDir), std::move(core));
        else if (m_reserve)
            m_engine.reset(m_reserve->take(engineOptions(m_cacheDir)));
        else
            m_engine = std::make_unique<MpvMediaEngine>(engineOptions(m_cacheDir));
        // mpv's own log with its timestamps, to set beside `mpv --log-file`.
        if (const QByteArray log = qgetenv("BENCH_MPV_LOG"); !log.isEmpty() && m_engine->core())
            mpv_set_option_string(m_engine->core()->handle(), "log-file", log.constData());
        m_item = new MpvVideoItem(m_window->contentItem());
        m_item->setSize(m_window->size());
        m_item->setEngine(m_engine.get());
        trace("engine and item made");
        QObject::connect(m_item, &MpvVideoItem::renderContextReady, m_item, [] { trace("render context ready, load sent"); });
        QObject::connect(m_item, &MpvVideoItem::firstFrameRendered, m_item, [] { trace("first frame rendered (item's signal)"); });
    }
    void open(const QUrl &url, MpvCorePtr core = {})
    {
        create(std::move(core));
        m_opening = m_engine->open(url, MediaEngine::Micros{0}, true);
    }
    QString cacheDir() const { return m_cacheDir; }
    MpvVideoItem *item() const { return m_item; }
    // As the application's start step does.
    void useReserve(MpvEngineReserve *reserve)
    {
        m_reserve = reserve;
        m_reserve->prepare(engineOptions(m_cacheDir));
    }

private:
    QQuickWindow *m_window;
    QString m_cacheDir;
    std::unique_ptr<MpvMediaEngine> m_engine;
    MpvVideoItem *m_item = nullptr;
    MpvEngineReserve *m_reserve = nullptr;
    QCoro::Task<MediaOpenResult> m_opening;
};

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}


// The application's start-up check of libmpv.
bool checkEngine()
{
    if (const auto error = MediaEngineInit::ensureInitialized()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return false;
    }
    return true;
}

// The application's start: libmpv opened on a thread of its own (the start step), then the core
// made on another (the engine reserve), the UI thread free meanwhile for the window's first frame.
QCoro::Task<void> openAtStart(Player *player, QUrl url)
{
    const std::optional<QString> error = co_await MediaEngineInit::initializeOffThread();
    if (error) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        QCoreApplication::exit(1);
        co_return;
    }
    trace("library opened");
    auto core = std::make_shared<MpvCorePtr>();
    std::unique_ptr<QThread> thread(QThread::create(
        [core, options = engineOptions(player->cacheDir())] { *core = MpvMediaEngine::makeCore(options); }));
    thread->start();
    const bool made = co_await qCoro(thread.get()).waitForFinished();
    trace("core made");
    if (!made || !*core) {
        QCoreApplication::exit(1);
        co_return;
    }
    player->open(url, std::move(*core));
}

} // namespace

int main(int argc, char **argv)
{
    trace("main");
    if (argc >= 4 && qstrcmp(argv[1], "--make-clip") == 0) {
        QTemporaryDir dir;
        const QString srt = dir.filePath(QStringLiteral("subs.srt"));
        media_fixture::writeFile(srt, "1\n00:00:01,000 --> 00:00:03,000\nline\n\n");
        const QString size = argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("1280x720");
        const QString error = media_fixture::makeClip(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), srt, size);
        if (!error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return error.isEmpty() ? 0 : 1;
    }

    // Both sides draw through EGL on X, as `mpv --gpu-context=x11egl` does.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    qunsetenv("QT_QUICK_BACKEND");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    trace("application made");
    const QStringList args = app.arguments();
    QTemporaryDir cache;
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(kWindowSize);
    Player player(&window, cache.path());

    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {
        static bool first = true;
        if (std::exchange(first, false))
            trace("window's first frame swapped");
    }, Qt::DirectConnection);
    if (const qsizetype at = args.indexOf(QLatin1String("--open")); at > 0 && at + 1 < args.size()) {
        // As the application starts: its window first, the player after it; the X server maps the
        // window and the render thread makes its GL context while the engine starts.
        window.show();
        [[maybe_unused]] QCoro::Task<void> opening = openAtStart(&player, QUrl::fromUserInput(args[at + 1]));
        return app.exec();
    }
    if (!args.contains(QLatin1String("--serve"))) {
        std::fprintf(stderr, "usage: bench_player_host --open URL | --serve [--reserve | --engine-first] | --make-clip PATH SECONDS [SIZE]\n");
        return 2;
    }

    if (!checkEngine())
        return 1;
    const bool engineFirst = args.contains(QLatin1String("--engine-first"));
    if (engineFirst)
        player.create();
    else if (args.contains(QLatin1String("--reserve")))
        player.useReserve(MpvEngineReserve::instance());
    // Ready once a frame is on screen and, with the engine made first, its render context exists.
    bool swapped = false;
    bool announced = false;
    const auto announce = [&] {
        if (!announced && swapped && (!engineFirst || player.item()->hasRenderContext())) {
            announced = true;
            say("ready");
        }
    };
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        swapped = true;
        announce();
    }, Qt::QueuedConnection);
    if (engineFirst)
        QObject::connect(player.item(), &MpvVideoItem::renderContextReady, &app, announce);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line.startsWith("open "))
                player.open(QUrl::fromUserInput(QString::fromUtf8(line.mid(5))));
            else if (line == "quit")
                app.quit();
        }
    });
    window.show();
    return app.exec();
}
