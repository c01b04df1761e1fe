#include "core/bootstrap.h"

#include "core/desktop_window.h"
#include "core/ui_probe.h"
#include "utils/error_text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <array>
#include <exception>
#include <utility>
#include <stdexcept>

// Debug lines on by default: a failed start is printed whatever the rules.
Q_LOGGING_CATEGORY(lcBootstrap, "zelmora.bootstrap")

BootstrapOutcome::BootstrapOutcome(std::chrono::milliseconds stopGrace)
{
    // Only a window's close quits on its own; an explicit quit is not held.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    m_quitHold.emplace();
    m_grace.setSingleShot(true);
    m_grace.setInterval(stopGrace);
    connect(&m_grace, &QTimer::timeout, this, [this] { m_quitHold.reset(); });
    connect(app, &QGuiApplication::lastWindowClosed, this, &BootstrapOutcome::stop);
}

void BootstrapOutcome::stop()
{
    if (m_stopping || !QGuiApplication::quitOnLastWindowClosed())
        return;
    m_stopping = true;
    m_grace.start();
}

Bootstrap::Bootstrap(BootstrapSteps steps, QObject *parent) : QObject(parent), m_steps(std::move(steps)) {}

QString Bootstrap::errorPagePrefix()
{
    return QString::fromUtf8("خطا در اجرای برنامه:\n");
}

QString Bootstrap::errorPageText() const
{
    return m_failed ? errorPagePrefix() + m_failure : QString();
}

void Bootstrap::startAfterFirstFrame(QQuickWindow *window)
{
    m_window = window;
    afterNextFrame(window, this, [this] {
        [[maybe_unused]] auto visible = ensureDesktopWindowVisible();
        [[maybe_unused]] auto running = start();
    });
}

void Bootstrap::ensureWindowVisibleAfterNextFrame()
{
    afterNextFrame(m_window, this, [] { [[maybe_unused]] auto visible = ensureDesktopWindowVisible(); });
}

QCoro::Task<void> Bootstrap::start()
{
    if (m_started)
        co_return;
    m_started = true;
    // The bootstrap view may leave the screen (and this object go) while the steps run: the outcome
    // reaches this object through a connection that ends with it.
    auto outcome = std::make_shared<BootstrapOutcome>(m_stopGrace);
    connect(outcome.get(), &BootstrapOutcome::ended, this, &Bootstrap::finish);
    co_await run(std::move(outcome), m_steps);
}

void Bootstrap::finish(bool failed, const QString &failure)
{
    if (failed) {
        m_failed = true;
        m_failure = failure;
        Q_EMIT changed();
        Q_EMIT finished();
        return;
    }
    m_ready = true;
    Q_EMIT changed();
    ensureWindowVisibleAfterNextFrame();
    Q_EMIT finished();
}

QCoro::Task<void> Bootstrap::run(std::shared_ptr<BootstrapOutcome> outcome, BootstrapSteps steps)
{
    // The steps are copied: they run on without the bootstrap that started them.
    const char *step = "media engine";
    std::exception_ptr error;
    // Started first and awaited last: the other steps do not wait for the engine's library. One that
    // has already ended is awaited before the next step, so its failure stops the sequence there.
    QCoro::Task<void> media = steps.initMediaEngine();
    bool mediaAwaited = false;
    const std::array<std::pair<const char *, std::function<QCoro::Task<void>()>>, 3> rest{
        {{"service locator", steps.setupLocator},
         {"download completion notifier", steps.initCompletionNotifier},
         {"deep-link handler", steps.initDeepLinks}}};
    try {
        for (std::size_t i = 0; i < rest.size() && !outcome->stopping(); ++i) {
            if (!mediaAwaited && media.isReady()) {
                step = "media engine";
                mediaAwaited = true;
                co_await media;
                UiProbe::report(QStringLiteral("bootstrap"), QString::fromLatin1(step));
            }
            step = rest[i].first;
            QCoro::Task<void> next = rest[i].second();
            co_await next;
            UiProbe::report(QStringLiteral("bootstrap"), QString::fromLatin1(step));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!mediaAwaited) {
        // The engine's failure comes first, as its step does.
        try {
            co_await media;
            UiProbe::report(QStringLiteral("bootstrap"), QStringLiteral("media engine"));
        } catch (...) {
            error = std::current_exception();
            step = "media engine";
        }
    }
    if (error) {
        const QString text = errorText(error);
        qCDebug(lcBootstrap).noquote() << QStringLiteral("Bootstrap failed: ") + text + QStringLiteral("\nat step: ")
                + QString::fromLatin1(step);
        if (!outcome->stopping())
            Q_EMIT outcome->ended(true, text);
        co_return;
    }
    // After the window's close there is no one to show the application to; the quit follows as
    // the outcome goes.
    if (!outcome->stopping())
        Q_EMIT outcome->ended(false, QString());
}

void afterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> callback)
{
    if (!window)
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Frames swapped on the render thread queue one call each before the first one disconnects;
    // only the first runs the callback.
    auto fired = std::make_shared<bool>(false);
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, context,
                                   [connection, fired, callback = std::move(callback)] {
                                       QObject::disconnect(*connection);
                                       if (*fired)
                                           return;
                                       *fired = true;
                                       callback();
                                   },
                                   Qt::QueuedConnection);
    window->update();
}
