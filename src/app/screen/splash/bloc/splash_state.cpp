/*
 * Derives the download dialog's figures from the state's download part. received and total come
 * from the progress report while downloading, and from the file's size once it is ready. The
 * percent, the fraction and both size texts are built from those two values.
 */
#include "screen/splash/bloc/splash_state.h"

#include "utils/update_helper.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString ofText() { return QStringLiteral(" از "); }

} // namespace

qint64 SplashState::received() const
{
    const auto &d = download;
    if (d.kind == UpdateDownloadState::Kind::Downloading)
        return d.received;
    if (d.kind == UpdateDownloadState::Kind::Ready) {
        const QFileInfo file(d.filePath);
        // A ready file that is gone reads as 0, so total is 0 as well and progressFraction is 0,
        // although percent still reports 100.
        return file.exists() ? file.size() : 0;
    }
    return 0;
}

qint64 SplashState::total() const
{
    const auto &d = download;
    if (d.kind == UpdateDownloadState::Kind::Downloading)
        return d.total;
    return d.kind == UpdateDownloadState::Kind::Ready ? received() : 0;
}

int SplashState::percent() const
{
    if (download.kind == UpdateDownloadState::Kind::Ready)
        return 100;
    return AppUpdateHelper::percent(received(), total());
}

double SplashState::progressFraction() const
{
    const qint64 got = received();
    const qint64 all = total();
    // An unknown length (total 0) gives 0; otherwise the ratio is clamped to 0..1. Any bytes
    // received show at least 0.02, so 1 KB of 100 MB gives 0.02 rather than about 0.00001.
    double fraction = all < 1 ? 0.0 : std::clamp(double(got) / double(all), 0.0, 1.0);
    if (got > 0)
        fraction = std::max(fraction, 0.02);
    return fraction;
}

QString SplashState::sizeText() const
{
    const qint64 got = received();
    const qint64 all = total();
    // Without a known length only the bytes so far are shown, with no percent.
    if (all < 1)
        return AppUpdateHelper::formatBytes(got);
    return QString::number(percent()) + QStringLiteral("% (") + AppUpdateHelper::formatBytes(got) + ofText()
        + AppUpdateHelper::formatBytes(all) + QLatin1Char(')');
}

QString SplashState::sizeDisplayText() const
{
    // Right-to-left mark first, and each size embedded left to right, so that "A of B" reads from
    // the right and "384.0 KB" does not split into "KB 384.0".
    const QChar rlm(0x200F);
    const QChar lre(0x202A);
    const QChar pdf(0x202C);
    auto size = [&](qint64 bytes) -> QString { return lre + AppUpdateHelper::formatBytes(bytes) + pdf; };
    const qint64 got = received();
    const qint64 all = total();
    if (all < 1)
        return rlm + size(got);
    return rlm + QString::number(percent()) + QStringLiteral("% (") + size(got) + ofText() + size(all) + QLatin1Char(')');
}

#include "moc_splash_state.cpp"
