#pragma once

#include <QObject>

#include <memory>

// A single-shot or repeating timer of the UI thread. Started again, it restarts with the new interval.
class UiTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~UiTimer() override = default;

    virtual void start(int intervalMs, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

// Where the screens' own timers (the search's typing pause, the home slider's advance) come from;
// tests put a clock they advance by hand in place of the event loop's.
class UiTimerSource
{
public:
    virtual ~UiTimerSource() = default;
    // The timer belongs to `parent`.
    virtual UiTimer *createTimer(QObject *parent) = 0;

    // The source in use: the event loop's unless another was set.
    static UiTimerSource &current();
    // Replaces the source in use; null puts the event loop's back.
    static void setCurrent(std::shared_ptr<UiTimerSource> source);
};
