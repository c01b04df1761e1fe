#pragma once

#include "core/bloc_effect.h"
#include "data/local/model/download_task.h"

#include <optional>

// What playing a finished download asks of the view that played it, which performs it: the player
// on the file (Navigate to "/player" with PlayerArgs::localFile), or, when the file is gone, a
// Message for the view's plain snack bar (for kDownloadedFileMissingMs). None for a task that is not
// completed, has no path or a damaged one. With the download engine in the locator, the task as the
// engine finds it now is what counts (DownloadRepository::recheck); none for a task it does not know.
std::optional<BlocEffect> playDownloadedTask(const DownloadTask &task);

QString downloadedFileMissingText();
inline constexpr int kDownloadedFileMissingMs = 4000;
