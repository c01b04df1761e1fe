#pragma once

#include "core/bloc.h"
#include "screen/splash/bloc/splash_event.h"
#include "screen/splash/bloc/splash_state.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AppRepository;
class VideoRepository;
class UrlRepository;
class UserRepository;
class UpdateCancelToken;

// The splash's state holder, one for the whole run: the start-up calls, then the installer download
// of a self-update. Handlers run concurrently: add() starts one at once.
class SplashBloc : public Bloc<SplashState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the locator")

    Q_PROPERTY(int kind READ kindValue NOTIFY stateChanged)
    Q_PROPERTY(int downloadKind READ downloadKindValue NOTIFY stateChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY stateChanged)
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY stateChanged)
    Q_PROPERTY(QString versionName READ versionName NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description NOTIFY stateChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY stateChanged)
    Q_PROPERTY(QString downloadMessage READ downloadMessage NOTIFY stateChanged)
    // What the progress dialog shows: while downloading the figures so far, once ready the file's
    // length as both and 100 %.
    Q_PROPERTY(qint64 received READ received NOTIFY stateChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY stateChanged)
    Q_PROPERTY(int percent READ percent NOTIFY stateChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY stateChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY stateChanged)
    // sizeText laid out for a right-to-left line: each size kept whole, number before unit.
    Q_PROPERTY(QString sizeDisplayText READ sizeDisplayText NOTIFY stateChanged)

public:
    enum StateKind { StateInitial, StateLoading, StateError, StateSuccess };
    Q_ENUM(StateKind)
    enum DownloadKind { DownloadIdle, DownloadDownloading, DownloadReady, DownloadError };
    Q_ENUM(DownloadKind)

    using UrlOpener = std::function<bool(const QUrl &)>;

    // Its creation starts the removal of leftover update files, without waiting.
    SplashBloc(std::shared_ptr<AppRepository> appRepository, std::shared_ptr<VideoRepository> videoRepository,
               std::shared_ptr<UrlRepository> urlRepository, std::shared_ptr<UserRepository> userRepository,
               QObject *parent = nullptr);
    ~SplashBloc() override;

    // Starts the event's handler; the returned task ends with it (callers need not wait).
    QCoro::Task<void> add(SplashEvent event);

    // Forwards to AppUpdateHelper: opens the installer and ends the application, or throws.
    QCoro::Task<void> openInstallerAndExit(QString path);

    // For the views.
    Q_INVOKABLE void getStartupData();
    // Adds GetStartupData after the screen's first frame, when the screen is still shown then.
    Q_INVOKABLE void startAfterFirstFrame(QQuickItem *screen);
    Q_INVOKABLE void startUpdateDownload();
    Q_INVOKABLE void resetUpdateDownload();
    // Opens the installer; a failure comes back as installerOpenFailed(text).
    Q_INVOKABLE void openInstaller(const QString &path);
    // Leaves the splash for the main layout and lets pending deep links act.
    Q_INVOKABLE void handOver();
    // Opens the support link in the browser when it is an http(s) address; false otherwise.
    Q_INVOKABLE bool openSupport();

    // How the support link is opened (QDesktopServices by default); for tests.
    static void setUrlOpener(UrlOpener opener);

    int kindValue() const { return int(state().kind); }
    int downloadKindValue() const { return int(state().download.kind); }
    bool updateAvailable() const { return state().appVersion.updateAvailable; }
    bool updateRequired() const { return state().appVersion.updateRequired; }
    QString versionName() const { return state().appVersion.versionName; }
    QString description() const { return state().appVersion.description; }
    QString filePath() const { return state().download.filePath; }
    QString downloadMessage() const { return state().download.message; }
    qint64 received() const;
    qint64 total() const;
    int percent() const;
    double progressFraction() const;
    QString sizeText() const;
    QString sizeDisplayText() const;

Q_SIGNALS:
    void installerOpenFailed(const QString &message);

private:
    QCoro::Task<void> onGetStartupData();
    QCoro::Task<void> runStartupCalls();
    QCoro::Task<void> onStartDownload();
    void onProgress(qint64 received, qint64 total);
    QCoro::Task<void> onReset();

    std::shared_ptr<AppRepository> m_appRepository;
    std::shared_ptr<VideoRepository> m_videoRepository;
    std::shared_ptr<UrlRepository> m_urlRepository;
    std::shared_ptr<UserRepository> m_userRepository;
    std::shared_ptr<UpdateCancelToken> m_cancelToken;
};
