#pragma once

#include <QtGlobal>

// A title marked played; one row per title id, `time` in milliseconds since the epoch.
struct WatchedMovie
{
    qint64 id = 0;
    qint64 time = 0;

    WatchedMovie() = default;
    WatchedMovie(qint64 id, qint64 time) : id(id), time(time) {}

    bool operator==(const WatchedMovie &) const = default;
};
