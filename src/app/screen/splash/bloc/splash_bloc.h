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
class TempDb;
class UpdateCancelToken;

// The splash's state holder, one for the whole run: the start-up calls, then the installer download
// of a self-update. Handlers run concurrently: add() starts one at once.
//
// Effects: Navigate to the main layout when the start-up calls succeeded with no update to offer,
// else Done (the page stays and offers the update it reads off the state); OpenAddress with the downloaded installer's
// path, for the view to open; a failed download, or an installer that did not open, as a failure
// message.
class SplashBloc : public Bloc<SplashState, SplashEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the locator")

    Q_PROPERTY(SplashState state READ state NOTIFY stateChanged)

public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // Its creation starts the removal of leftover update files, without waiting.
    SplashBloc(std::shared_ptr<AppRepository> appRepository, std::shared_ptr<VideoRepository> videoRepository,
               std::shared_ptr<UrlRepository> urlRepository, std::shared_ptr<UserRepository> userRepository,
               std::shared_ptr<TempDb> tempDb, QObject *parent = nullptr);
    ~SplashBloc() override;

    // The handlers; add() starts them. Public so that a caller can wait for one to end.
    BlocTask<> on(GetStartupData);
    BlocTask<> on(StartAppUpdateDownload);
    void on(AppUpdateDownloadProgress event);
    BlocTask<> on(ResetAppUpdateDownload);

    // Forwards to AppUpdateHelper: opens the installer and ends the application, or throws.
    QCoro::Task<void> openInstallerAndExit(QString path);

    // For the views.
    Q_INVOKABLE void getStartupData();
    // Adds GetStartupData after the screen's first frame, when the screen is still shown then.
    Q_INVOKABLE void startAfterFirstFrame(QQuickItem *screen);
    Q_INVOKABLE void startUpdateDownload();
    Q_INVOKABLE void resetUpdateDownload();
    // Opens the installer; a failure comes back as a failure message.
    Q_INVOKABLE void openInstaller(const QString &path);
    // The view left the splash for the main layout: pending deep links act now.
    Q_INVOKABLE void handedOver();
    // Opens the support link in the browser when it is an http(s) address; false otherwise.
    Q_INVOKABLE bool openSupport();

    // How the support link is opened (QDesktopServices by default); for tests.
    static void setUrlOpener(UrlOpener opener);

protected:
    void dispatch(SplashEvent event) override;

private:
    BlocTask<> runStartupCalls();
    BlocTask<> runInstaller(QString path);
    void emitDownload(UpdateDownloadState next);

    std::shared_ptr<AppRepository> m_appRepository;
    std::shared_ptr<VideoRepository> m_videoRepository;
    std::shared_ptr<UrlRepository> m_urlRepository;
    std::shared_ptr<UserRepository> m_userRepository;
    std::shared_ptr<TempDb> m_tempDb;
    std::shared_ptr<UpdateCancelToken> m_cancelToken;
};
