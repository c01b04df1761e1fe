#pragma once

#include <QString>

#include <optional>
#include <utility>

// An episode marked watched; `time` is when, in milliseconds since the epoch.
struct WatchedEpisode
{
    std::optional<qint64> pk;
    qint64 id = 0;
    qint64 season = 0;
    qint64 episode = 0;
    QString type;
    qint64 time = 0;

    WatchedEpisode() = default;
    WatchedEpisode(std::optional<qint64> pk, qint64 id, qint64 season, qint64 episode, QString type,
                   qint64 time)
        : pk(pk), id(id), season(season), episode(episode), type(std::move(type)), time(time)
    {
    }

    bool operator==(const WatchedEpisode &) const = default;
};
