/*
 * Turns a download row's raw numbers into display text through static helpers callable from QML.
 * These numbers are status and problem indexes, byte counts, bytes per second and seconds. Sizes
 * and speeds use 1024-based units with one decimal, and decimal() writes the point as "/". Numbers
 * are wrapped by BidiText::isolated so they keep left-to-right order inside the Persian phrases.
 * rateLine builds on speedLabel and remainingLabel, which in turn use speedText and timeText.
 */
#include "screen/download_manager/download_format.h"

#include "data/local/model/download_task.h"
#include "utils/bidi_text.h"

#include <cmath>

namespace {

bool isStatus(int status, DownloadTaskStatus wanted)
{
    return status == int(wanted);
}

} // namespace

QString DownloadFormat::decimal(double value)
{
    // For example, 1.55 is formatted to one decimal by QString::number, then its "." becomes "/".
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char('/'));
}

QString DownloadFormat::problemText(int problem)
{
    // The int is cast to the enum; a value outside the enum skips every case and gets the empty
    // string after the switch.
    switch (DownloadTaskProblem(problem)) {
    case DownloadTaskProblem::none:
        return {};
    case DownloadTaskProblem::damagedPath:
        return QString::fromUtf8("مسیر فایل این دانلود معتبر نیست");
    case DownloadTaskProblem::fileMissing:
        return QString::fromUtf8("فایل دانلود شده پیدا نشد");
    case DownloadTaskProblem::diskFull:
        return QString::fromUtf8("فضای دیسک پر است");
    }
    return {};
}

QString DownloadFormat::statusText(int status)
{
    switch (DownloadTaskStatus(status)) {
    // Queued and active tasks read the same.
    case DownloadTaskStatus::queued:
    case DownloadTaskStatus::active:
        return QString::fromUtf8("درحال دانلود ...");
    case DownloadTaskStatus::paused:
        return QString::fromUtf8("متوقف شده");
    case DownloadTaskStatus::completed:
        return QString::fromUtf8("دانلود تکمیل شده");
    case DownloadTaskStatus::error:
        return QString::fromUtf8("مشکل در دانلود");
    }
    return {};
}

QString DownloadFormat::sizeText(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0MB");
    // 1048576 bytes make a megabyte. 1610612736 bytes is 1536 MB, which gives "1/5GB". 524288
    // bytes is 0.5 MB, which falls to the kilobyte branch as "512/0KB".
    const double megabytes = double(bytes) / 1048576.0;
    if (megabytes >= 1024)
        return decimal(megabytes / 1024.0) + QStringLiteral("GB");
    if (megabytes >= 1)
        return decimal(megabytes) + QStringLiteral("MB");
    return decimal(double(bytes) / 1024.0) + QStringLiteral("KB");
}

QString DownloadFormat::speedText(double bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return QStringLiteral("0KB");
    // Speeds have no gigabyte tier; 2 GB/s reads as "2048/0MB".
    const double megabytes = bytesPerSecond / 1048576.0;
    if (megabytes >= 1)
        return decimal(megabytes) + QStringLiteral("MB");
    return decimal(bytesPerSecond / 1024.0) + QStringLiteral("KB");
}

QString DownloadFormat::progressText(int status, int percent, qint64 received, qint64 total, const QString &sizeLabel)
{
    // A completed task always shows 100, whatever percent was passed.
    const int shown = isStatus(status, DownloadTaskStatus::completed) ? 100 : percent;
    QString totalText;
    if (total > 0)
        totalText = sizeText(total);
    else if (!sizeLabel.isEmpty())
        totalText = sizeLabel;
    else
        totalText = QString::fromUtf8("؟");
    return BidiText::isolated(QString::number(shown) + QLatin1Char('%')) + QStringLiteral(" (") + BidiText::isolated(sizeText(received))
           + QString::fromUtf8(" از ") + BidiText::isolated(totalText) + QLatin1Char(')');
}

QString DownloadFormat::speedLabel(int status, double bytesPerSecond)
{
    // Only an active task with a positive speed gets a label; queued and paused tasks get "".
    if (!isStatus(status, DownloadTaskStatus::active) || bytesPerSecond <= 0)
        return {};
    return speedText(bytesPerSecond) + QStringLiteral("/s");
}

QString DownloadFormat::timeText(double seconds)
{
    // Fractions are floored first, so 59.9 seconds counts as 59.
    const qint64 s = qint64(std::floor(seconds));
    if (s < 1)
        return QString::fromUtf8("چند ثانیه");
    if (s < 60)
        return BidiText::isolated(QString::number(s)) + QString::fromUtf8(" ثانیه");
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    if (hours < 1) {
        // Under an hour, 30 seconds or more round up: 90 s gives 2 minutes and 89 s gives 1. At 59
        // minutes the guard keeps 3599 s from becoming 60.
        const qint64 rounded = (s % 60 >= 30 && minutes < 59) ? minutes + 1 : minutes;
        return BidiText::isolated(QString::number(rounded)) + QString::fromUtf8(" دقیقه");
    }
    // From an hour up, minutes are truncated: 7200 s gives hours only, and 3720 s gives 1 hour and
    // 2 minutes.
    if (minutes == 0)
        return BidiText::isolated(QString::number(hours)) + QString::fromUtf8(" ساعت");
    return BidiText::isolated(QString::number(hours)) + QString::fromUtf8(" ساعت و ") + BidiText::isolated(QString::number(minutes))
           + QString::fromUtf8(" دقیقه");
}

QString DownloadFormat::remainingLabel(int status, qint64 remainingSeconds)
{
    // A negative value means no estimate, as RemainingSecondsRole reports -1.
    if (!isStatus(status, DownloadTaskStatus::active) || remainingSeconds < 0)
        return {};
    return timeText(double(remainingSeconds)) + QString::fromUtf8(" مانده");
}

QString DownloadFormat::rateLine(int status, double bytesPerSecond, qint64 remainingSeconds)
{
    const QString speed = speedLabel(status, bytesPerSecond);
    const QString remaining = remainingLabel(status, remainingSeconds);
    if (!speed.isEmpty() && !remaining.isEmpty())
        return BidiText::isolated(speed) + QStringLiteral(" · ") + remaining;
    // With only one part present, that part is returned alone; with neither, the result is "".
    return speed.isEmpty() ? remaining : BidiText::isolated(speed);
}
