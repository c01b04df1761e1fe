#include "screen/download_manager/download_playback.h"

#include "screen/download_manager/download_task_model.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "screen/download_manager/router_download_navigator.h"

void DownloadPlayback::play(DownloadTaskModel *tasks, const QString &id, QObject *view)
{
    if (!tasks)
        return;
    const auto task = tasks->find(id);
    if (!task)
        return;
    RouterDownloadNavigator navigator(view);
    playDownloadedTask(navigator, *task);
}
