#pragma once

#include <QObject>

#include <chrono>
#include <memory>

// A cancellable timer of the player. Started again, it restarts with the new interval.
class PlayerTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PlayerTimer() override = default;

    virtual void start(std::chrono::milliseconds interval, bool periodic) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

// Where the player gets its timers; tests hand in a clock they advance by hand.
class PlayerTimerSource
{
public:
    virtual ~PlayerTimerSource() = default;
    // The timer belongs to `parent`.
    virtual PlayerTimer *createTimer(QObject *parent) = 0;

    // Timers of the event loop.
    static std::shared_ptr<PlayerTimerSource> system();
};
