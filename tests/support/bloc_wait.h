#pragma once

#include "core/bloc.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

// Waits on the bloc's own state changes until `done` holds or `timeoutMs` passed; answers `done()`.
template <typename Done>
bool waitUntil(BlocBase &bloc, Done done, int timeoutMs = 20000)
{
    QSignalSpy changed(&bloc, &BlocBase::stateChanged);
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired() || !changed.wait(int(deadline.remainingTime())))
            return done();
    }
    return true;
}
