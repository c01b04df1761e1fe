/*
 * Supplies the UI timers: SystemUiTimer wraps a QTimer and forwards its timeout, and current()
 * returns the installed source or else a built-in system one.
 */
#include "utils/ui_timer.h"

#include <QTimer>

namespace {

class SystemUiTimer final : public UiTimer
{
public:
    explicit SystemUiTimer(QObject *parent) : UiTimer(parent), m_timer(this)
    {
        connect(&m_timer, &QTimer::timeout, this, &UiTimer::timeout);
    }
    void start(int intervalMs, bool repeating) override
    {
        // Set on each start, so one timer can switch between single-shot and repeating.
        m_timer.setSingleShot(!repeating);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemUiTimerSource final : public UiTimerSource
{
public:
    UiTimer *createTimer(QObject *parent) override { return new SystemUiTimer(parent); }
};

std::shared_ptr<UiTimerSource> &installed()
{
    // Owns the installed source; setCurrent may destroy the old one if nothing else holds it.
    static std::shared_ptr<UiTimerSource> source;
    return source;
}

} // namespace

UiTimerSource &UiTimerSource::current()
{
    static SystemUiTimerSource system;
    // The reference returned stays valid only while this source remains owned.
    if (const auto &source = installed())
        return *source;
    return system;
}

void UiTimerSource::setCurrent(std::shared_ptr<UiTimerSource> source)
{
    installed() = std::move(source);
}
