#pragma once

#include <chrono>

class QQuickWindow;

// Where presenting a frame does not wait for the screen's refresh (OpenGL drawn in software, a
// display without vertical sync), a running animation has the render thread draw frames back to
// back, several hundred a second, each a whole-window draw that takes a core for pictures the screen
// never shows. Once frames are seen to come that fast, the render thread waits out the rest of the
// refresh interval after each one, as it would in a swap that waits for the screen. Frames that come
// at the screen's pace, and loops that draw on the GUI thread, are left alone.
void paceFramesToScreen(QQuickWindow *window);

// The decision, apart from the window and the clock: answers how long the render thread waits after
// a frame presented `sinceLast` after the one before it.
class FramePacing
{
public:
    explicit FramePacing(std::chrono::microseconds interval) : m_interval(interval) {}

    std::chrono::microseconds afterFrame(std::chrono::microseconds sinceLast);
    bool pacing() const { return m_pacing; }

private:
    std::chrono::microseconds m_interval;
    int m_early = 0;
    bool m_pacing = false;
};
