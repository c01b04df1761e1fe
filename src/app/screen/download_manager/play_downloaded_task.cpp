#include "screen/download_manager/play_downloaded_task.h"

#include "repository/download_repository.h"
#include "screen/player/player_args.h"
#include "screen/player/player_routes.h"
#include "utils/locator.h"

#include <QFileInfo>

QString downloadedFileMissingText()
{
    return QString::fromUtf8("فایل دانلود شده پیدا نشد");
}

std::optional<BlocEffect> playDownloadedTask(const DownloadTask &given)
{
    DownloadTask task = given;
    // The engine looks at the file again first: one it did not make, or one changed since it left it,
    // shows as damaged and is not opened.
    if (locator().isRegistered<DownloadRepository>()) {
        const auto checked = locator().get<DownloadRepository>().recheck(given.id);
        if (!checked)
            return std::nullopt;
        task = *checked;
    }
    // A damaged entry's path is never opened.
    if (task.status != DownloadTaskStatus::completed || task.filePath.isEmpty()
        || task.problem == DownloadTaskProblem::damagedPath)
        return std::nullopt;
    if (!QFileInfo(task.filePath).isFile())
        return BlocEffect::message(downloadedFileMissingText(), true);
    return BlocEffect::navigateWith(RoutePath::kPlayer,
                                    QVariant::fromValue(PlayerArgs::localFile(task.filePath, task.posterUrl, task.title)));
}
