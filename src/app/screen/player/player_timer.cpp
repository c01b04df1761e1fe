/*
 * Backs the player's timers with event-loop QTimers: each SystemTimer wraps one QTimer and
 * re-emits its timeout, and one shared source makes them.
 */
#include "screen/player/player_timer.h"

#include <QTimer>

namespace {

class SystemTimer final : public PlayerTimer
{
public:
    explicit SystemTimer(QObject *parent) : PlayerTimer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &PlayerTimer::timeout);
    }
    void start(std::chrono::milliseconds interval, bool periodic) override
    {
        // A non-periodic start fires once; starting a running QTimer restarts it with the new
        // interval.
        m_timer.setSingleShot(!periodic);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemTimerSource final : public PlayerTimerSource
{
public:
    PlayerTimer *createTimer(QObject *parent) override { return new SystemTimer(parent); }
};

} // namespace

std::shared_ptr<PlayerTimerSource> PlayerTimerSource::system()
{
    // The source is made once and shared by every caller.
    static const auto source = std::make_shared<SystemTimerSource>();
    return source;
}
