#pragma once

#include "data/local/database/db_result.h"
#include "data/local/database/model/watch_data.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

class TempDb;
class VideoRepository;

// Lets one progress write run at a time, so two writes of a new item never both insert a row.
class WatchSaveLock : public QObject
{
    Q_OBJECT

public:
    bool busy = false;

Q_SIGNALS:
    void released();
};

// Keeps how far a film or an episode was watched, for any screen that plays or resumes one. A film's
// rows have the season -1. Positions are in milliseconds. Every call may outlive the saver: none
// touches it after its first wait.
class WatchProgressSaver
{
public:
    static constexpr qint64 filmSeason = -1;

    WatchProgressSaver(std::shared_ptr<VideoRepository> video, std::shared_ptr<const TempDb> tempDb);

    // A play of the title began: it joins the played titles.
    QCoro::Task<void> recordPlay(qint64 postId) const;
    // The stored row of a film or an episode (none when nothing was stored).
    QCoro::Task<DbResult<std::optional<WatchData>>> storedRow(qint64 postId, qint64 season, qint64 episode) const;
    // Stores the row's position, one store of this saver at a time, and reads the row back (with its
    // key, so the next store of the same item updates it). Not ok when either step failed.
    QCoro::Task<DbResult<std::optional<WatchData>>> save(WatchData row) const;
    // The watch threshold was reached: a signed-in user's position goes to the server, in whole
    // seconds. Made once, never retried.
    QCoro::Task<void> uploadWatched(qint64 postId, qint64 season, qint64 episode, qint64 positionMs,
                                    qint64 durationMs) const;
    // The title was watched: its rows go.
    QCoro::Task<DbResult<void>> forget(qint64 postId) const;
    // Sends the stored rows the server has not had yet.
    QCoro::Task<void> pushUnsent() const;

    // Where a resume starts: rows of this player hold milliseconds; a value below the duration in
    // seconds is seconds. 0 for nothing to resume.
    static qint64 resumePositionMs(const WatchData &row);

private:
    std::shared_ptr<VideoRepository> m_video;
    std::shared_ptr<const TempDb> m_tempDb;
    std::shared_ptr<WatchSaveLock> m_lock = std::make_shared<WatchSaveLock>();
};
