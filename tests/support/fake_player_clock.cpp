/*
 * Virtual time for player timers. Each Timer keeps its due time against the clock's m_now;
 * advance() repeatedly fires the earliest due active timer within the step, then settles at the
 * step's end. Timers are held through QPointer, so ones deleted meanwhile are skipped.
 */
#include "fake_player_clock.h"

#include <algorithm>

class FakePlayerClock::Timer : public PlayerTimer
{
public:
    Timer(FakePlayerClock *clock, QObject *parent) : PlayerTimer(parent), m_clock(clock) {}

    void start(std::chrono::milliseconds interval, bool periodic) override
    {
        m_interval = interval;
        m_periodic = periodic;
        // Restarting an active timer replaces its due time.
        m_due = m_clock->m_now + interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    FakePlayerClock *m_clock;
    std::chrono::milliseconds m_interval{0};
    std::chrono::milliseconds m_due{0};
    bool m_periodic = false;
    bool m_active = false;
};

PlayerTimer *FakePlayerClock::createTimer(QObject *parent)
{
    auto *timer = new Timer(this, parent);
    m_timers.append(timer);
    return timer;
}

void FakePlayerClock::advance(std::chrono::milliseconds step)
{
    const auto end = m_now + step;
    for (;;) {
        Timer *next = nullptr;
        for (const QPointer<Timer> &timer : std::as_const(m_timers)) {
            // Only a strictly earlier due time replaces next, so on a tie the timer created first
            // fires first.
            if (timer && timer->m_active && timer->m_due <= end && (!next || timer->m_due < next->m_due))
                next = timer;
        }
        if (!next)
            break;
        m_now = next->m_due;
        if (next->m_periodic)
            next->m_due += std::max(next->m_interval, std::chrono::milliseconds(1));
        else
            next->m_active = false;
        Q_EMIT next->timeout();
    }
    m_now = end;
}
