#pragma once

#include <QString>
#include <QtGlobal>

// Who a file is, as the file system tells it: a file put in another's place, or the same one
// written to since, no longer matches.
struct FileIdentity
{
    qint64 device = 0;
    qint64 inode = 0;
    qint64 birthTime = 0; // nanoseconds since the epoch; 0 where the file system does not keep it
    qint64 size = 0;
    qint64 modifiedAt = 0; // nanoseconds since the epoch

    bool operator==(const FileIdentity &) const = default;
};

// Why the downloads of the queue may have no record, as the database says until the engine has
// looked at them once.
enum class DownloadFileMark {
    none = 0,        // the records are as the engine left them
    upgraded = 1,    // a file of a version that kept no records
    newDatabase = 2, // a new file: any records were lost with the one before (set aside, removed)
};

// A file the download engine made for a task (one row per task), with its identity as the engine
// last left it. The queue file only names paths; this record is what lets the engine touch one.
struct DownloadFile
{
    QString taskId;
    QString path;
    FileIdentity identity;
    // The download ended: the file must be exactly as recorded. While it is partial the engine may
    // have appended since it last recorded it (a crash mid-transfer), so only its length may differ.
    bool complete = false;
    // A completed file taken in without a record of its making (a version that kept none, or a
    // database lost since): played and shown, never written or deleted.
    bool adopted = false;

    bool operator==(const DownloadFile &) const = default;
};
