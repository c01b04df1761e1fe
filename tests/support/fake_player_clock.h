#pragma once

#include "screen/player/player_session.h"

#include <QList>
#include <QPointer>

#include <chrono>

// A player timer source on a clock that only moves when the test says so. advance() fires every
// timer that falls due within the step, in order of due time.
class FakePlayerClock : public PlayerTimerSource
{
public:
    PlayerTimer *createTimer(QObject *parent) override;

    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds now() const { return m_now; }

private:
    class Timer;
    QList<QPointer<Timer>> m_timers;
    std::chrono::milliseconds m_now{0};
};
