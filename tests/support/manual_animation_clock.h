#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

#include <algorithm>

// Qt's animation clock, moved by hand: while one is alive, every animation of this thread (and every
// delay built on one) advances only when the test calls advance(), in 16 ms frames as a display
// would. An endless animation of its own keeps the clock running throughout: Qt falls back to the
// wall clock whenever its animation clock stops and starts again.
class ManualAnimationClock : public QAnimationDriver
{
public:
    ManualAnimationClock()
    {
        install();
        m_keeper.setStartValue(0.0);
        m_keeper.setEndValue(1.0);
        m_keeper.setDuration(1000);
        m_keeper.setLoopCount(-1);
        m_keeper.start();
        QCoreApplication::sendPostedEvents();
    }
    ~ManualAnimationClock() override
    {
        m_keeper.stop();
        uninstall();
    }

    void start() override
    {
        m_startedAt = m_now;
        QAnimationDriver::start();
    }
    qint64 elapsed() const override { return m_now - m_startedAt; }

    void advance(int ms)
    {
        while (ms > 0) {
            // Animations begin on a later turn of the event loop.
            QCoreApplication::sendPostedEvents();
            const int step = std::min(ms, 16);
            m_now += step;
            ms -= step;
            QAnimationDriver::advance();
        }
        QCoreApplication::sendPostedEvents();
    }

private:
    qint64 m_now = 0;
    qint64 m_startedAt = 0;
    QVariantAnimation m_keeper;
};
