/*
 * A plain value record of an episode in progress, built either empty or from every field at once,
 * with position and duration held as integers.
 */
#pragma once

#include <QString>

#include <optional>
#include <utility>

// The episode being watched: position and duration in milliseconds.
struct WatchingEpisode
{
    std::optional<qint64> pk;
    qint64 id = 0;
    qint64 season = 0;
    qint64 episode = 0;
    qint64 time = 0;
    qint64 duration = 0;
    QString type;

    WatchingEpisode() = default;
    WatchingEpisode(std::optional<qint64> pk, qint64 id, qint64 season, qint64 episode, qint64 time,
                    qint64 duration, QString type)
        : pk(pk), id(id), season(season), episode(episode), time(time), duration(duration),
          type(std::move(type))
    {
    }

    // Two records are equal only when every field matches, the optional key included.
    bool operator==(const WatchingEpisode &) const = default;
};
