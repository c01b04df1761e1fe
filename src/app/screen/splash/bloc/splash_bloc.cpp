/*
 * Drives the splash. GetStartupData runs the start-up calls in order and ends in either a success
 * state with an effect or an error state. The update events then download, track, reset and open a
 * self-update installer. m_cancelToken links the download handler to the reset handler and the
 * destructor, which cancel a download in flight; a handler clears the token only while it is still
 * its own. Each download state passes through emitDownload, which also turns Ready and Error into
 * effects.
 */
#include "screen/splash/bloc/splash_bloc.h"

#include "config/deployment.h"
#include "core/bootstrap.h"
#include "core/ui_probe.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/url_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "utils/deep_link_handler.h"
#include "utils/error_text.h"
#include "utils/update_helper.h"
#include "screen/home/home_routes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cstdio>

Q_LOGGING_CATEGORY(lcSplash, "zelmora.splash")

namespace {

QString invalidLinkText() { return QStringLiteral("لینک دانلود معتبر نیست"); }

SplashBloc::UrlOpener &urlOpener()
{
    // A function-local static, so one opener serves the whole process and every SplashBloc, and
    // setUrlOpener replaces it for all of them.
    static SplashBloc::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

SplashBloc::SplashBloc(std::shared_ptr<AppRepository> appRepository, std::shared_ptr<VideoRepository> videoRepository,
                       std::shared_ptr<UrlRepository> urlRepository, std::shared_ptr<UserRepository> userRepository,
                       std::shared_ptr<TempDb> tempDb, QObject *parent)
    : Bloc(SplashState::initial(), lcSplash(), parent), m_appRepository(std::move(appRepository)),
      m_videoRepository(std::move(videoRepository)), m_urlRepository(std::move(urlRepository)),
      m_userRepository(std::move(userRepository)), m_tempDb(std::move(tempDb))
{
    // Lent to QML by the route; the engine must never take it over.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // The cleanup task is not awaited, so construction does not wait for it.
    [[maybe_unused]] auto cleaning = AppUpdateHelper::cleanupLeftoverUpdates();
}

SplashBloc::~SplashBloc()
{
    if (m_cancelToken)
        m_cancelToken->cancel();
}

void SplashBloc::dispatch(SplashEvent event)
{
    // Each alternative goes to its own on() overload; the returned tasks are dropped here, so
    // dispatch does not wait for any handler.
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

BlocTask<> SplashBloc::on(GetStartupData)
{
    bool failed = false;
    try {
        auto run = runStartupCalls();
        co_await run;
    } catch (const BlocClosed &) {
        // A closing bloc ends the handler here instead of emitting an error state.
        throw;
    } catch (...) {
        // An error raised by any step ends where every other failure does: in the offline dialog,
        // never in a splash that waits for good.
        qCWarning(lcSplash).noquote() << "a start-up step failed:" << errorText(std::current_exception());
        failed = true;
    }
    if (failed)
        emitState(SplashState::error());
}

BlocTask<> SplashBloc::runStartupCalls()
{
    // Kept alive for the whole run even if the bloc goes first.
    const auto app = m_appRepository;
    const auto video = m_videoRepository;
    const auto urls = m_urlRepository;
    const auto user = m_userRepository;
    const auto tempDb = m_tempDb;

    emitState(SplashState::loading());

    // The order is: start-up data, and on error the base URL and one retry; then, when logged in,
    // the user refresh and departments; then home sections and search taxonomies. Any error stops
    // the run in an error state.
    DataState<StartupData> startup = co_await app->getStartupData();
    if (startup.isError()) {
        // Only a failing start-up call fetches the configuration afresh.
        const DataState<> configuration = co_await urls->getBaseUrl();
        if (configuration.isError()) {
            // A build without its deployment values names no real configuration: say so, rather
            // than let the dialog blame the network.
            if (!Deployment::hasConfigUrl()) {
                std::fprintf(stderr,
                             "zelmora: no configuration address is set, so no service can be reached. Set "
                             "ZELMORA_CONFIG_URL, ZELMORA_CONFIG_FILE_ID, ZELMORA_CONFIG_AES_KEY and "
                             "ZELMORA_CONFIG_AES_IV in the environment, or give them to CMake (-D...) when "
                             "building.\n");
                emitState(SplashState::error(QString::fromUtf8("نشانی پیکربندی سرویس در این نسخه تنظیم نشده است. آن را با "
                                                  "متغیر محیطی \u2066ZELMORA_CONFIG_URL\u2069 تعیین کنید.")));
                co_return;
            }
            emitState(SplashState::error());
            co_return;
        }
        // Only one retry after fetching the configuration; if it fails too, the check below ends
        // in the error state.
        DataState<StartupData> again = co_await app->getStartupData();
        startup = std::move(again);
    }
    // A success without data counts as a failure too, since startup.data is dereferenced when the
    // success state is built.
    if (startup.isError() || !startup.data) {
        emitState(SplashState::error());
        co_return;
    }

    if (tempDb->isLoggedIn.value()) {
        // The refresh result is ignored, so a failed refresh does not stop the start-up.
        [[maybe_unused]] const bool refreshed = co_await user->refreshUserData();
        const DataState<QList<Department>> departments = co_await app->getDepartments();
        if (departments.isError()) {
            emitState(SplashState::error());
            co_return;
        }
        // Departments are kept in TempDb for the run; an answer without data stores an empty list.
        tempDb->departments = departments.data.value_or(QList<Department>());
    }

    const DataState<HomeSectionList> sections = co_await video->getHomeSections();
    if (sections.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    const DataState<> taxonomies = co_await app->getSearchTaxonomies();
    if (taxonomies.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    UiProbe::report(QStringLiteral("startup"), QStringLiteral("answered"));
    emitState(SplashState::success(startup.data->version, UpdateDownloadState::idle()));
    // state() is the success state emitted just above, so this reads the freshly fetched version.
    if (state().appVersion.updateAvailable)
        emitEffect(BlocEffect::done());
    else
        emitEffect(BlocEffect::navigate(RoutePath::kMain));
}

void SplashBloc::emitDownload(UpdateDownloadState next)
{
    emitState(state().copyWithDownload(std::move(next)));
    const auto &download = state().download;
    if (download.kind == UpdateDownloadState::Kind::Ready)
        emitEffect(BlocEffect::address(BlocEffectKinds::OpenAddress, download.filePath));
    else if (download.kind == UpdateDownloadState::Kind::Error)
        emitEffect(BlocEffect::message(download.message, true));
}

BlocTask<> SplashBloc::on(StartAppUpdateDownload)
{
    // Runs only after a successful start, and never over a running download, so a second tap while
    // downloading is dropped.
    if (!state().isSuccess() || state().download.kind == UpdateDownloadState::Kind::Downloading)
        co_return;
    const QString link = state().appVersion.directDownloadLink.trimmed();
    if (link.isEmpty()) {
        emitDownload(UpdateDownloadState::error(invalidLinkText()));
        co_return;
    }

    if (m_cancelToken)
        m_cancelToken->cancel();
    const auto token = std::make_shared<UpdateCancelToken>();
    m_cancelToken = token;
    emitDownload(UpdateDownloadState::downloading(0, 0));

    // Progress comes back through the event queue as AppUpdateDownloadProgress instead of changing
    // the state from the download's callback.
    auto progress = [send = sender<AppUpdateDownloadProgress>()](qint64 received, qint64 total) {
        send(AppUpdateDownloadProgress{received, total});
    };
    QString path;
    std::exception_ptr failure;
    try {
        const QString downloaded = co_await AppUpdateHelper::downloadUpdate(link, token, progress);
        path = downloaded;
    } catch (const BlocClosed &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
        qCWarning(lcSplash).noquote() << "the installer download failed:" << errorText(failure);
    }

    if (!failure) {
        // Clears the token only if no later download or reset has replaced it; after a reset it is
        // already null and stays so.
        if (m_cancelToken == token)
            m_cancelToken.reset();
        // If the state is no longer a success, for example because the start-up was run again,
        // Ready is not emitted.
        if (state().isSuccess())
            emitDownload(UpdateDownloadState::ready(path));
        co_return;
    }

    // The failed download's files are removed before the state changes.
    co_await AppUpdateHelper::cleanupLeftoverUpdates();
    if (m_cancelToken == token)
        m_cancelToken.reset();
    if (!state().isSuccess())
        co_return;
    const std::optional<QString> message = AppUpdateHelper::failureMessage(failure);
    // When failureMessage gives no text for the failure, the download goes back to Idle with no
    // message instead of Error.
    emitDownload(message ? UpdateDownloadState::error(*message) : UpdateDownloadState::idle());
}

void SplashBloc::on(AppUpdateDownloadProgress event)
{
    if (!state().isSuccess())
        return;
    const auto kind = state().download.kind;
    // Reports arriving after Ready or Error are ignored, so a late event cannot turn a finished
    // download back into Downloading.
    if (kind != UpdateDownloadState::Kind::Downloading && kind != UpdateDownloadState::Kind::Idle)
        return;
    emitDownload(UpdateDownloadState::downloading(event.received, event.total));
}

BlocTask<> SplashBloc::on(ResetAppUpdateDownload)
{
    // Forgetting the token means the running download handler, when it ends, finds a different
    // token and leaves m_cancelToken alone.
    if (m_cancelToken) {
        m_cancelToken->cancel();
        m_cancelToken.reset();
    }
    co_await AppUpdateHelper::cleanupLeftoverUpdates();
    if (state().isSuccess())
        emitDownload(UpdateDownloadState::idle());
}

QCoro::Task<void> SplashBloc::openInstallerAndExit(QString path)
{
    co_await AppUpdateHelper::openInstallerAndExit(path);
}

void SplashBloc::getStartupData()
{
    add(GetStartupData{});
}

void SplashBloc::startAfterFirstFrame(QQuickItem *screen)
{
    if (!screen)
        return;
    QPointer<QQuickItem> page(screen);
    // The lambda holds a sender and a guarded pointer, not this, and sends only if the page still
    // exists and is visible once the frame has been drawn.
    auto start = [send = sender<GetStartupData>(), page] {
        if (page && page->isVisible())
            send(GetStartupData{});
    };
    if (screen->window()) {
        afterNextFrame(screen->window(), screen, start);
        return;
    }
    // Not in a window yet: wait for it once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(screen, &QQuickItem::windowChanged, screen, [connection, page, start](QQuickWindow *window) {
        if (!window || !page)
            return;
        QObject::disconnect(*connection);
        afterNextFrame(window, page.data(), start);
    });
}

void SplashBloc::startUpdateDownload()
{
    add(StartAppUpdateDownload{});
}

void SplashBloc::resetUpdateDownload()
{
    add(ResetAppUpdateDownload{});
}

void SplashBloc::openInstaller(const QString &path)
{
    // Started without being awaited; any failure comes back as runInstaller's message effect.
    [[maybe_unused]] auto opening = runInstaller(path);
}

BlocTask<> SplashBloc::runInstaller(QString path)
{
    QString failure;
    try {
        co_await AppUpdateHelper::openInstallerAndExit(path);
    } catch (const BlocClosed &) {
        throw;
    } catch (const UpdateError &e) {
        failure = e.message();
    } catch (...) {
        // Another library's words are for the log; the user is told the installer did not open.
        qCWarning(lcSplash).noquote() << "opening the installer failed:" << errorText(std::current_exception());
        failure = AppUpdateHelper::openFailedText();
    }
    if (!failure.isEmpty())
        emitEffect(BlocEffect::message(failure, true));
}

void SplashBloc::handedOver()
{
    DeepLinkHandler::instance().markReady();
}

bool SplashBloc::openSupport()
{
    const QString link = m_tempDb->supportLink.trimmed();
    if (link.isEmpty())
        return false;
    // StrictMode rejects malformed text instead of repairing it; after that, only http or https
    // links that have a host are opened.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return urlOpener()(url);
}

void SplashBloc::setUrlOpener(UrlOpener opener)
{
    // An empty opener restores the QDesktopServices default, so a test can undo its replacement.
    urlOpener() = opener ? std::move(opener) : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}
