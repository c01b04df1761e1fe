/*
 * Wraps a QQuickWindow in a guarded pointer, so each window-manager call does nothing once the
 * window is gone, and keeps the main window in a guarded pointer that the entry routine sets.
 * initDesktopWindow checks that a main window exists and starts setUpWhenReady without awaiting
 * it. After one turn of the event loop, setUpWhenReady clears any full-screen, maximized and
 * minimized state, then sizes, centres, colours and titles the window, and last shows and focuses
 * it. ensureDesktopWindowVisible shows and focuses whatever main window is set at the time it is
 * called.
 */
#include "core/desktop_window.h"

#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <stdexcept>

namespace {

// A QPointer, so mainDesktopWindow() returns null after the window is destroyed, and a
// DesktopWindow built from it does nothing.
QPointer<QQuickWindow> g_mainWindow;

const QString kTitle = QStringLiteral("Zelmora");

} // namespace

DesktopWindow::DesktopWindow(QQuickWindow *window) : m_window(window) {}

void DesktopWindow::setTitleBarStyleNormal(bool windowButtonsVisible)
{
    if (!m_window)
        return;
    // A normal decorated window; hiding the buttons has no portable meaning on Linux desktops.
    Q_UNUSED(windowButtonsVisible)
    m_window->setFlag(Qt::FramelessWindowHint, false);
}

void DesktopWindow::setBrightnessDark()
{
    // macOS appearance only: the window manager draws Linux decorations.
}

bool DesktopWindow::isFullScreen() const
{
    return m_window && m_window->windowStates().testFlag(Qt::WindowFullScreen);
}

void DesktopWindow::setFullScreen(bool on)
{
    if (!m_window)
        return;
    // Only the one flag changes. The other states stay, so a window that is also maximized stays
    // maximized when it leaves full screen.
    auto states = m_window->windowStates();
    states.setFlag(Qt::WindowFullScreen, on);
    m_window->setWindowStates(states);
}

bool DesktopWindow::isMaximized() const
{
    return m_window && m_window->windowStates().testFlag(Qt::WindowMaximized);
}

void DesktopWindow::unmaximize()
{
    if (!m_window)
        return;
    auto states = m_window->windowStates();
    states.setFlag(Qt::WindowMaximized, false);
    m_window->setWindowStates(states);
}

bool DesktopWindow::isMinimized() const
{
    return m_window && m_window->windowStates().testFlag(Qt::WindowMinimized);
}

void DesktopWindow::restore()
{
    if (!m_window)
        return;
    auto states = m_window->windowStates();
    states.setFlag(Qt::WindowMinimized, false);
    m_window->setWindowStates(states);
}

void DesktopWindow::setSize(QSize size)
{
    if (m_window)
        m_window->resize(size);
}

void DesktopWindow::center()
{
    if (!m_window)
        return;
    // Falls back to the primary screen while the window has no screen yet.
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On the screen the window is on; the window manager may still move it when several are attached.
    // The frame is centred, so a title bar does not push the window down.
    const QRect area = screen->availableGeometry();
    const QMargins margins = m_window->frameMargins();
    // Example: area 0,0 1920x1080, window 1280x720, title bar margin 30 at the top: frame
    // 1280x750, frame position (320, 165).
    const QSize frame = m_window->size().grownBy(margins);
    m_window->setFramePosition(QPoint(area.x() + (area.width() - frame.width()) / 2,
                                      area.y() + (area.height() - frame.height()) / 2));
}

void DesktopWindow::setBackgroundColor(QColor color)
{
    if (m_window)
        m_window->setColor(color);
}

void DesktopWindow::setSkipTaskbar(bool skip)
{
    if (!m_window)
        return;
    // Tool windows are the ones task bars leave out.
    m_window->setFlag(Qt::Tool, skip);
}

void DesktopWindow::setTitle(const QString &title)
{
    if (m_window)
        m_window->setTitle(title);
}

bool DesktopWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

void DesktopWindow::show()
{
    if (!m_window)
        return;
    // show() alone keeps the window's states, so the minimized flag is cleared first to bring the
    // window back.
    if (isMinimized())
        restore();
    m_window->show();
}

void DesktopWindow::focus()
{
    if (m_window)
        m_window->requestActivate();
}

QCoro::Task<void> DesktopWindow::waitUntilReadyToShow()
{
    // A zero-interval single-shot timer resumes the coroutine on the next turn of the event loop.
    // The timer lives in the coroutine frame, so it outlasts the await.
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
}

void setMainDesktopWindow(QQuickWindow *window)
{
    g_mainWindow = window;
}

QQuickWindow *mainDesktopWindow()
{
    return g_mainWindow;
}

namespace {

QCoro::Task<void> setUpWhenReady(DesktopWindow desktop)
{
    co_await desktop.waitUntilReadyToShow();
    desktop.setTitleBarStyleNormal(true);
    // The states are cleared before sizing, so the size and centring below apply to a window in
    // its normal state.
    if (desktop.isFullScreen())
        desktop.setFullScreen(false);
    if (desktop.isMaximized())
        desktop.unmaximize();
    if (desktop.isMinimized())
        desktop.restore();
    desktop.setSize(DesktopWindow::kInitialSize);
    desktop.center();
    desktop.setBackgroundColor(QColor::fromRgba(DesktopWindow::kBackground));
    desktop.setSkipTaskbar(false);
    desktop.setTitle(kTitle);

    desktop.setTitleBarStyleNormal(true);
    desktop.setBrightnessDark();
    desktop.show();
    desktop.focus();
}

} // namespace

QCoro::Task<void> initDesktopWindow()
{
    QQuickWindow *window = mainDesktopWindow();
    // The throw ends the returned task with this exception, which fails whoever awaits it.
    if (!window)
        throw std::runtime_error("no main window to set up");
    // Not awaited: the set-up runs alongside the bootstrap.
    [[maybe_unused]] auto running = setUpWhenReady(DesktopWindow(window));
    co_return;
}

QCoro::Task<void> ensureDesktopWindowVisible()
{
    // With no main window, every call below does nothing, which is why this cannot fail.
    DesktopWindow desktop(mainDesktopWindow());
    if (!desktop.isVisible())
        desktop.show();
    desktop.focus();
    co_return;
}
