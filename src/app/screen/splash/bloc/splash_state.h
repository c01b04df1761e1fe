#pragma once

#include "data/remote/model/app/startup_data.h"

#include <QString>

// Where the installer download of a self-update stands; exactly one of the four kinds.
struct UpdateDownloadState
{
    enum class Kind { Idle, Downloading, Ready, Error };

    Kind kind = Kind::Idle;
    qint64 received = 0; // Downloading
    qint64 total = 0;    // Downloading; 0 when the length is not given
    QString filePath;    // Ready
    QString message;     // Error

    static UpdateDownloadState idle() { return {}; }
    static UpdateDownloadState downloading(qint64 received, qint64 total)
    {
        return {Kind::Downloading, received, total, {}, {}};
    }
    static UpdateDownloadState ready(QString path) { return {Kind::Ready, 0, 0, std::move(path), {}}; }
    static UpdateDownloadState error(QString message) { return {Kind::Error, 0, 0, {}, std::move(message)}; }
};

// The splash's state. Deliberately without equality: every emitted state reaches the view, even one
// that looks like the last.
struct SplashState
{
    enum class Kind { Initial, Loading, Error, Success };

    Kind kind = Kind::Initial;
    AppVersion appVersion;        // Success
    UpdateDownloadState download; // Success

    static SplashState initial() { return {}; }
    static SplashState loading() { return {Kind::Loading, {}, {}}; }
    static SplashState error() { return {Kind::Error, {}, {}}; }
    static SplashState success(AppVersion version, UpdateDownloadState download = {})
    {
        return {Kind::Success, std::move(version), std::move(download)};
    }

    bool isSuccess() const { return kind == Kind::Success; }

    // The same success state with another download state.
    SplashState copyWithDownload(UpdateDownloadState next) const
    {
        SplashState s = *this;
        s.download = std::move(next);
        return s;
    }
};
