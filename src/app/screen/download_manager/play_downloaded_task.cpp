#include "screen/download_manager/play_downloaded_task.h"

#include "screen/player/player_args.h"
#include "screen/player/player_routes.h"

#include <QFileInfo>

QString downloadedFileMissingText()
{
    return QString::fromUtf8("فایل دانلود شده پیدا نشد");
}

std::optional<BlocEffect> playDownloadedTask(const DownloadTask &task)
{
    // A damaged entry's path is never opened.
    if (task.status != DownloadTaskStatus::completed || task.filePath.isEmpty()
        || task.problem == DownloadTaskProblem::damagedPath)
        return std::nullopt;
    if (!QFileInfo(task.filePath).isFile())
        return BlocEffect::message(downloadedFileMissingText(), true);
    return BlocEffect::navigateWith(RoutePath::kPlayer,
                                    QVariant::fromValue(PlayerArgs::localFile(task.filePath, task.posterUrl, task.title)));
}
