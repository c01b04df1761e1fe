/*
 * Screen timers are replaced here by timers that follow a clock moved by hand. install() makes a
 * new source current and returns the shared pointer to it. createTimer hands out Timer objects
 * that take their due moment from the source's m_now. advance moves that clock forward and fires
 * the timers that have come due. Timers are held through QPointer, so deleted ones are skipped in
 * each scan.
 */
#pragma once

#include "utils/ui_timer.h"

#include <QList>
#include <QPointer>

#include <algorithm>
#include <memory>

// Screen timers that run only when the test moves the clock: advance(ms) fires, in time order, every
// timer whose moment has come. Installed for the life of the object.
class ManualUiTimers : public UiTimerSource
{
public:
    class Timer final : public UiTimer
    {
    public:
        Timer(ManualUiTimers *clock, QObject *parent) : UiTimer(parent), m_clock(clock) {}
        void start(int intervalMs, bool repeating) override
        {
            m_interval = intervalMs;
            m_repeating = repeating;
            m_due = m_clock->m_now + intervalMs;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        ManualUiTimers *m_clock;
        qint64 m_due = 0;
        int m_interval = 0;
        bool m_repeating = false;
        bool m_active = false;
    };

    static std::shared_ptr<ManualUiTimers> install()
    {
        auto clock = std::make_shared<ManualUiTimers>();
        UiTimerSource::setCurrent(clock);
        return clock;
    }
    ~ManualUiTimers() override = default;

    UiTimer *createTimer(QObject *parent) override
    {
        auto *timer = new Timer(this, parent);
        m_timers.append(timer);
        return timer;
    }

    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        // Each round fires the one active timer that is due earliest, at or before `end`; on a
        // tie, the one created first wins, because the comparison is strict. A slot that starts or
        // stops timers is seen on the next round. Example: a 30 ms repeating timer with
        // advance(100) fires at 30, 60 and 90, and m_now then ends at 100.
        while (true) {
            Timer *next = nullptr;
            for (const QPointer<Timer> &timer : std::as_const(m_timers)) {
                if (timer && timer->m_active && timer->m_due <= end && (!next || timer->m_due < next->m_due))
                    next = timer;
            }
            if (!next)
                break;
            // m_now is set before the emit, so a timer started from the slot counts its interval
            // from the firing moment.
            m_now = next->m_due;
            // The std::max(1, …) moves a repeating zero-interval timer on by 1 ms each time, so
            // the loop reaches `end` instead of firing it at one moment forever.
            if (next->m_repeating)
                next->m_due += std::max(1, next->m_interval);
            else
                next->m_active = false;
            Q_EMIT next->timeout();
        }
        m_now = end;
    }

    // Timers waiting to fire.
    int activeCount() const
    {
        return int(std::count_if(m_timers.cbegin(), m_timers.cend(),
                                 [](const QPointer<Timer> &t) { return t && t->m_active; }));
    }
    qint64 now() const { return m_now; }

private:
    qint64 m_now = 0;
    QList<QPointer<Timer>> m_timers;
};
