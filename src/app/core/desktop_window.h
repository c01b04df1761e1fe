#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>

#include <QCoro/QCoroTask>

#include <QQuickWindow>

// The window-manager calls the application makes on its main window, over QQuickWindow/QScreen.
// Calls that only mean something on macOS (title bar style, brightness) are accepted and do nothing.
// Every call on a window that is gone does nothing.
class DesktopWindow
{
public:
    static constexpr QSize kInitialSize{1280, 720};
    static constexpr QRgb kBackground = 0xFF121216;

    explicit DesktopWindow(QQuickWindow *window);

    QQuickWindow *window() const { return m_window; }

    void setTitleBarStyleNormal(bool windowButtonsVisible);
    void setBrightnessDark();
    bool isFullScreen() const;
    void setFullScreen(bool on);
    bool isMaximized() const;
    void unmaximize();
    bool isMinimized() const;
    void restore();
    void setSize(QSize size);
    void center();
    void setBackgroundColor(QColor color);
    void setSkipTaskbar(bool skip);
    void setTitle(const QString &title);
    bool isVisible() const;
    void show();
    void focus();

    // Resolves once the native window can be shown: the next turn of the event loop, after the
    // scene that is being set up has been loaded.
    QCoro::Task<void> waitUntilReadyToShow();

private:
    QPointer<QQuickWindow> m_window;
};

// The main window the application works with; set by the entry routine (and by tests).
void setMainDesktopWindow(QQuickWindow *window);
QQuickWindow *mainDesktopWindow();

// Starts the window set-up (size, centring, colours, title, then show and focus) without waiting for
// it, and returns once the window manager is ready. Throws when there is no window to manage.
QCoro::Task<void> initDesktopWindow();
// Shows and focuses the main window when it is not visible; never fails.
QCoro::Task<void> ensureDesktopWindowVisible();
