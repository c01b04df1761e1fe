#pragma once

#include "data/local/model/download_task.h"
#include "screen/download_manager/download_navigator.h"

// Opens a finished download in the player, or tells the user its file is gone. Tasks that are not
// completed are ignored.
void playDownloadedTask(DownloadNavigator &navigator, const DownloadTask &task);

QString downloadedFileMissingText();
