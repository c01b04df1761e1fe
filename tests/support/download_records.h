#pragma once

#include "data/local/database/download_file_dao.h"
#include "data/local/database/zelmora_db.h"
#include "repository/download/download_file_check.h"
#include "support/wait.h"

#include <QString>

// Records the file at `path` as the download engine records a file it made for task `taskId`, in
// the application's database of the current (test) home: a queue and files seeded by a test then
// stand for what an earlier run of this version left. False when that could not be done.
[[nodiscard]] inline bool recordDownloadFile(const QString &taskId, const QString &path, bool complete = true)
{
    const auto found = DownloadFileCheck::ofPath(path);
    if (!found)
        return false;
    auto opened = waitOrThrow(ZelmoraDB::databaseBuilder(ZelmoraDB::defaultPath()).build());
    if (!opened.ok())
        return false;
    DownloadFile record;
    record.taskId = taskId;
    record.path = path;
    record.identity = found->identity;
    record.complete = complete;
    return waitOrThrow(opened.value()->downloadFileDao()->save(record)).ok();
}
