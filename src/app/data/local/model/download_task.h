#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>

enum class DownloadTaskStatus { queued, active, paused, completed, error };

// What stands in the way of a task beyond its status; memory only, worked out by the engine.
enum class DownloadTaskProblem {
    none,
    // its path does not lie in a download folder, or names a file the engine did not make (or one
    // changed since): never written, opened or deleted
    damagedPath,
    fileMissing, // completed, but its file is gone
    diskFull,    // the last transfer failed because the disk was full
};

QString downloadTaskStatusName(DownloadTaskStatus status);
// The value whose name equals the text; queued when none does.
DownloadTaskStatus downloadTaskStatusFromName(const QString &name);

// One entry of the download queue. Immutable: changes go through copyWith.
class DownloadTask
{
public:
    QString id;
    QString url;
    QString title;
    qint64 postId = 0;
    QString posterUrl;
    QString quality;
    QString sizeLabel;
    QString filePath;
    DownloadTaskStatus status = DownloadTaskStatus::queued;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0;
    double speedBytesPerSec = 0; // memory only
    QDateTime createdAt;
    int createdAtMicros = 0;     // sub-millisecond part of createdAt, 0..999
    // Validator (ETag, else Last-Modified) of the answer the partial file came from; empty when unknown.
    QString validator;
    DownloadTaskProblem problem = DownloadTaskProblem::none; // memory only

    struct Changes
    {
        std::optional<QString> filePath;
        std::optional<qint64> postId;
        std::optional<QString> posterUrl;
        std::optional<qint64> receivedBytes;
        std::optional<double> speedBytesPerSec;
        std::optional<DownloadTaskStatus> status;
        std::optional<qint64> totalBytes;
        std::optional<QString> validator;
        std::optional<DownloadTaskProblem> problem;
    };
    DownloadTask copyWith(const Changes &changes) const;

    nlohmann::ordered_json toJson() const;
    // Throws std::runtime_error when a field has the wrong JSON kind.
    static DownloadTask fromJson(const nlohmann::json &map);

    double progress() const;
    int progressPercent() const;
    std::optional<std::chrono::seconds> estimatedTimeRemaining() const;

    QString createdAtText() const;
};

// Every member can move by a plain copy of its bytes, so lists of tasks grow by moving memory.
Q_DECLARE_TYPEINFO(DownloadTask, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(DownloadTask)

// One change of the engine's task list, in the list's order: enough for a list model to follow it
// row by row instead of taking the whole list again.
struct DownloadTaskChange
{
    enum class Kind {
        reset,    // the whole list was replaced (start-up); read it again
        inserted, // `task` now stands at `row`
        changed,  // the task at `row` became `task`
        removed,  // the task at `row` (`task`) left the list
    };
    Kind kind = Kind::reset;
    int row = -1;
    DownloadTask task;
};

Q_DECLARE_METATYPE(DownloadTaskChange)

// The queue file: one JSON array of tasks, newest first.
namespace DownloadQueueFile {

struct ReadResult
{
    QList<DownloadTask> tasks;
    // The file existed but could not be read whole: some or all of it was dropped.
    bool damaged = false;
};

ReadResult read(const QString &path);
// Replaces the whole file atomically (temporary file, sync, rename). False when that failed. Safe to
// call from any thread.
bool write(const QString &path, const QList<DownloadTask> &tasks);
// Copies a damaged file next to itself before it is overwritten; returns the copy's path or "".
QString keepBackup(const QString &path);

} // namespace DownloadQueueFile
