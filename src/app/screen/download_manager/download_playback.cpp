/*
 * Backs the QML play button: it finds the task by id in the given model and returns the effect
 * that playDownloadedTask gives for it, or an empty message when there is none.
 */
#include "screen/download_manager/download_playback.h"

#include "screen/download_manager/bloc/download_task_model.h"
#include "screen/download_manager/play_downloaded_task.h"

int DownloadPlayback::missingFileMs()
{
    return kDownloadedFileMissingMs;
}

BlocEffect DownloadPlayback::play(DownloadTaskModel *tasks, const QString &id)
{
    // A null model is treated like an unknown id.
    const auto task = tasks ? tasks->find(id) : std::nullopt;
    if (!task)
        return BlocEffect::message({}, false);
    // An empty result from playDownloadedTask (not completed, no path, or a damaged path) also
    // becomes the empty message.
    return playDownloadedTask(*task).value_or(BlocEffect::message({}, false));
}
