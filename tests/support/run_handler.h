#pragma once

#include "core/bloc.h"
#include "support/wait.h"

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

// A bloc's coroutine as a plain task: it runs on while the test acts, which may wait for it later.
inline QCoro::Task<void> asTask(BlocTask<> task)
{
    co_await task;
}

// Runs a bloc's coroutine to its end; an exception that escapes it reaches the caller.
inline void waitOrThrow(BlocTask<> task)
{
    waitOrThrow(asTask(std::move(task)));
}

// Runs a bloc's handler of `event` to its end, as add() would start it; an exception that escapes it
// reaches the caller.
template <typename Bloc, typename Event>
void runHandler(Bloc &bloc, Event event)
{
    if constexpr (std::is_void_v<decltype(bloc.on(std::move(event)))>)
        bloc.on(std::move(event));
    else
        waitOrThrow(asTask(bloc.on(std::move(event))));
}
