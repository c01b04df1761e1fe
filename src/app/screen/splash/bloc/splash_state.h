#pragma once

#include "data/remote/model/app/startup_data.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

// The splash's state, read whole by the views as `bloc.state`. Deliberately without equality: every
// emitted state reaches the view, even one that looks like the last.
struct SplashState
{
    Q_GADGET
    QML_VALUE_TYPE(splashState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    // Error only: why the start failed, when the program knows (no configuration address set);
    // empty otherwise.
    Q_PROPERTY(QString details MEMBER details)
    Q_PROPERTY(bool updateAvailable READ updateAvailable)
    Q_PROPERTY(bool updateRequired READ updateRequired)
    Q_PROPERTY(QString versionName READ versionName)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(bool isDownloading READ isDownloading)
    Q_PROPERTY(bool isDownloadReady READ isDownloadReady)
    // What the progress dialog shows: while downloading the figures so far, once ready the file's
    // length as both and 100 %.
    Q_PROPERTY(qint64 received READ received)
    Q_PROPERTY(qint64 total READ total)
    Q_PROPERTY(int percent READ percent)
    Q_PROPERTY(double progressFraction READ progressFraction)
    Q_PROPERTY(QString sizeText READ sizeText)
    // sizeText laid out for a right-to-left line: each size kept whole, number before unit.
    Q_PROPERTY(QString sizeDisplayText READ sizeDisplayText)

public:
    enum class Kind { Initial, Loading, Error, Success };

    Kind kind = Kind::Initial;
    AppVersion appVersion;        // Success
    UpdateDownloadState download; // Success
    QString details;              // Error

    static SplashState initial() { return {}; }
    static SplashState loading() { return {Kind::Loading, {}, {}, {}}; }
    static SplashState error(QString details = {}) { return {Kind::Error, {}, {}, std::move(details)}; }
    static SplashState success(AppVersion version, UpdateDownloadState download = {})
    {
        return {Kind::Success, std::move(version), std::move(download), {}};
    }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isError() const { return kind == Kind::Error; }
    bool isSuccess() const { return kind == Kind::Success; }
    bool updateAvailable() const { return appVersion.updateAvailable; }
    bool updateRequired() const { return appVersion.updateRequired; }
    QString versionName() const { return appVersion.versionName; }
    QString description() const { return appVersion.description; }
    bool isDownloading() const { return download.kind == UpdateDownloadState::Kind::Downloading; }
    bool isDownloadReady() const { return download.kind == UpdateDownloadState::Kind::Ready; }
    qint64 received() const;
    qint64 total() const;
    int percent() const;
    double progressFraction() const;
    QString sizeText() const;
    QString sizeDisplayText() const;

    // The same success state with another download state.
    SplashState copyWithDownload(UpdateDownloadState next) const
    {
        SplashState s = *this;
        s.download = std::move(next);
        return s;
    }
};
