#include "screen/download_manager/play_downloaded_task.h"

#include <QFileInfo>

QString downloadedFileMissingText()
{
    return QString::fromUtf8("فایل دانلود شده پیدا نشد");
}

void playDownloadedTask(DownloadNavigator &navigator, const DownloadTask &task)
{
    // A damaged entry's path is never opened.
    if (task.status != DownloadTaskStatus::completed || task.filePath.isEmpty()
        || task.problem == DownloadTaskProblem::damagedPath)
        return;
    const bool exists = QFileInfo(task.filePath).isFile();
    if (!navigator.isViewPresent())
        return;
    if (exists)
        navigator.openLocalFile(task.filePath, task.posterUrl, task.title);
    else
        navigator.showPlainSnackBar(downloadedFileMissingText(), std::chrono::seconds(4));
}
