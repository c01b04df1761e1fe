#pragma once

#include <QString>
#include <QStringList>

// Paths read back from the queue file are only strings: before a file is written, opened or
// deleted on their strength, they must name a file directly inside a download folder.
namespace DownloadPathGuard {

// True when `path` is absolute, has no "." or ".." part, names a file (not the folder itself) whose
// folder is `folder` once both are resolved (symbolic links followed), and is not itself a symbolic
// link. A folder that does not exist holds nothing yet, so only a path spelled inside it passes.
bool liesInFolder(const QString &path, const QString &folder);
// True when it lies in any of the folders.
bool liesInAnyFolder(const QString &path, const QStringList &folders);

} // namespace DownloadPathGuard
