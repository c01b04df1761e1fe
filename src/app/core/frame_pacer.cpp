#include "core/frame_pacer.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <memory>
#include <thread>

namespace {

// Frames this many in a row, each sooner than three quarters of the interval, mean nothing waits
// for the screen. A display that waits never shows one.
constexpr int kEarlyFramesToPace = 3;

std::chrono::microseconds refreshInterval(const QQuickWindow *window)
{
    const QScreen *screen = window->screen();
    qreal rate = screen ? screen->refreshRate() : 60.0;
    // Some platforms answer 0 or nonsense.
    if (rate < 24.0 || rate > 500.0)
        rate = 60.0;
    return std::chrono::microseconds(static_cast<long long>(1'000'000.0 / rate));
}

} // namespace

std::chrono::microseconds FramePacing::afterFrame(std::chrono::microseconds sinceLast)
{
    if (!m_pacing) {
        m_early = sinceLast < m_interval * 3 / 4 ? m_early + 1 : 0;
        m_pacing = m_early >= kEarlyFramesToPace;
    }
    if (!m_pacing || sinceLast >= m_interval)
        return std::chrono::microseconds(0);
    return m_interval - sinceLast;
}

void paceFramesToScreen(QQuickWindow *window)
{
    if (!window)
        return;
    struct State
    {
        explicit State(std::chrono::microseconds interval) : pacing(interval) {}
        FramePacing pacing;
        std::chrono::steady_clock::time_point last;
    };
    auto state = std::make_shared<State>(refreshInterval(window));
    // Direct: runs on the render thread, right after the frame was presented, where a swap that waits
    // for the screen would have held it. Only that thread touches the state.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state] {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                return;
            if (state->last != std::chrono::steady_clock::time_point()) {
                const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - state->last);
                if (const auto wait = state->pacing.afterFrame(since); wait.count() > 0)
                    std::this_thread::sleep_for(wait);
            }
            state->last = std::chrono::steady_clock::now();
        },
        Qt::DirectConnection);
}
