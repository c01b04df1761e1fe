/*
 * Keeps the slider's current index and a timer for the automatic advance. Every input (count,
 * held, shown, arrow or dot) ends in restartTimer, which runs the timer only with two or more
 * slides, not held and shown. Moves go through move, which updates the index and asks the view to
 * animate. The view reports back through pageChanged, and its same-index check turns that echo
 * into a no-op.
 */
#include "screen/home/home_slider_controller.h"

#include "utils/ui_timer.h"

HomeSliderController::HomeSliderController(QObject *parent)
    : QObject(parent), m_timer(UiTimerSource::current().createTimer(this))
{
    connect(m_timer, &UiTimer::timeout, this, &HomeSliderController::advance);
}

void HomeSliderController::setCount(int count)
{
    // A negative count becomes 0. A shrink that leaves the index past the end resets it to 0; for
    // example, index 4 goes to 0 when the count drops from 5 to 3.
    count = std::max(0, count);
    if (count == m_count)
        return;
    m_count = count;
    if (m_index >= m_count) {
        m_index = 0;
        Q_EMIT currentIndexChanged();
    }
    restartTimer();
    Q_EMIT countChanged();
}

void HomeSliderController::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    restartTimer();
    Q_EMIT heldChanged();
}

void HomeSliderController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    restartTimer();
    Q_EMIT shownChanged();
}

bool HomeSliderController::advancing() const
{
    return m_timer->isActive();
}

void HomeSliderController::next()
{
    if (!loops())
        return;
    // Wraps forward: with 4 slides, index 3 goes to 0.
    move((m_index + 1) % m_count, kArrowMoveMs, false);
    restartTimer();
}

void HomeSliderController::previous()
{
    if (!loops())
        return;
    // Adding m_count keeps the modulo non-negative: index 0 of 4 gives (−1 + 4) % 4 = 3.
    move((m_index - 1 + m_count) % m_count, kArrowMoveMs, false);
    restartTimer();
}

void HomeSliderController::goTo(int index)
{
    if (index < 0 || index >= m_count)
        return;
    move(index, kDotMoveMs, true);
    restartTimer();
}

void HomeSliderController::pageChanged(int index)
{
    if (index < 0 || index >= m_count || index == m_index)
        return;
    m_index = index;
    Q_EMIT currentIndexChanged();
}

void HomeSliderController::advance()
{
    if (loops() && !m_held && m_shown)
        move((m_index + 1) % m_count, kAutoMoveMs, false);
}

void HomeSliderController::move(int index, int durationMs, bool linear)
{
    // The index is updated first, skipping out-of-range or unchanged values; the view is asked to
    // animate even when the target is the current slide.
    pageChanged(index);
    Q_EMIT moveRequested(index, durationMs, linear);
}

void HomeSliderController::restartTimer()
{
    // This runs after every change of count, held or shown and after every arrow or dot move, so
    // the interval counts from the latest of them.
    if (loops() && !m_held && m_shown)
        m_timer->start(kAdvanceMs, true);
    else
        m_timer->stop();
}
