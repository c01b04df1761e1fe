#pragma once

#include <QString>

#include <optional>
#include <utility>

// Progress of one film or episode, as stored in the `WatchData` table. Times are milliseconds;
// `season` is -1 for a film. `isSavedRemotely` starts false in every new record.
struct WatchData
{
    std::optional<qint64> pk;
    qint64 id = 0;
    QString type;
    QString quality;
    QString qualityCode;
    qint64 time = 0;
    qint64 duration = 0;
    qint64 season = 0;
    qint64 episode = 0;
    qint64 audioTrack = 0;
    qint64 subtitleTrack = 0;
    qint64 updatedAt = 0;
    bool isSavedRemotely = false;

    WatchData() = default;
    WatchData(std::optional<qint64> pk, qint64 id, QString type, QString quality, QString qualityCode,
              qint64 time, qint64 duration, qint64 season, qint64 episode, qint64 audioTrack,
              qint64 subtitleTrack, qint64 updatedAt)
        : pk(pk), id(id), type(std::move(type)), quality(std::move(quality)),
          qualityCode(std::move(qualityCode)), time(time), duration(duration), season(season),
          episode(episode), audioTrack(audioTrack), subtitleTrack(subtitleTrack), updatedAt(updatedAt)
    {
    }

    bool operator==(const WatchData &) const = default;
};
