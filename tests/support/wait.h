#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

// QCoro::waitFor never returns when the task throws; this one hands the exception back instead.
template <typename T>
T waitOrThrow(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void waitOrThrow(QCoro::Task<void> task)
{
    std::exception_ptr error;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (error)
        std::rethrow_exception(error);
}

// Runs every event queued on this thread so far, in order, by waiting for a marker queued behind
// them, then deletes the objects let go meanwhile (deleteLater). What those events queue in turn
// comes after the marker. Proves absence after a later event instead of waiting some time for
// nothing to happen.
inline void runQueuedEvents()
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    while (!reached)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
