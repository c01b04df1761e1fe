/*
 * The events the download manager bloc handles, as one std::variant. They cover the start, one
 * change of the engine's list, a new download with what its page knows, commands on one task by
 * id, the filter, selection changes and opening a completed file.
 */
#pragma once

#include "data/local/model/download_task.h"
#include "screen/download_manager/bloc/download_manager_state.h"

#include <variant>

struct DownloadManagerStarted {};
// One change of the engine's list, as the engine reported it.
struct DownloadTasksUpdated { DownloadTaskChange change; };
// A new download as the page sends it. Only url names the file to fetch; the rest is shown in the
// row. postId is 0 when none is given.
struct DownloadEnqueued
{
    QString url;
    QString title;
    qint64 postId = 0;
    QString posterUrl;
    QString quality;
    QString sizeLabel;
};
struct DownloadPaused { QString id; };
struct DownloadResumed { QString id; };
struct DownloadRetried { QString id; };
struct DownloadDeleted { QString id; };
struct DownloadFilterChanged { DownloadFilter filter; };
struct DownloadSelectionModeToggled {};
struct DownloadSelectionCleared {};
struct DownloadItemSelectionToggled { QString id; };
struct DownloadSelectAllAndDelete {};
struct DownloadDeleteSelected {};
struct DownloadOpenCompleted { QString id; };

using DownloadManagerEvent =
    std::variant<DownloadManagerStarted, DownloadTasksUpdated, DownloadEnqueued, DownloadPaused, DownloadResumed,
                 DownloadRetried, DownloadDeleted, DownloadFilterChanged, DownloadSelectionModeToggled,
                 DownloadSelectionCleared, DownloadItemSelectionToggled, DownloadSelectAllAndDelete,
                 DownloadDeleteSelected, DownloadOpenCompleted>;
