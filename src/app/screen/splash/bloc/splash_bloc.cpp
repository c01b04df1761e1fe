#include "screen/splash/bloc/splash_bloc.h"

#include "core/bootstrap.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/url_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "utils/deep_link_handler.h"
#include "utils/update_helper.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

QString invalidLinkText() { return QStringLiteral("لینک دانلود معتبر نیست"); }
QString ofText() { return QStringLiteral(" از "); }

SplashBloc::UrlOpener &urlOpener()
{
    static SplashBloc::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

SplashBloc::SplashBloc(std::shared_ptr<AppRepository> appRepository, std::shared_ptr<VideoRepository> videoRepository,
                       std::shared_ptr<UrlRepository> urlRepository, std::shared_ptr<UserRepository> userRepository,
                       QObject *parent)
    : Bloc(SplashState::initial(), parent), m_appRepository(std::move(appRepository)),
      m_videoRepository(std::move(videoRepository)), m_urlRepository(std::move(urlRepository)),
      m_userRepository(std::move(userRepository))
{
    // Lent to QML by the route; the engine must never take it over.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    [[maybe_unused]] auto cleaning = AppUpdateHelper::cleanupLeftoverUpdates();
}

SplashBloc::~SplashBloc()
{
    if (m_cancelToken)
        m_cancelToken->cancel();
}

QCoro::Task<void> SplashBloc::add(SplashEvent event)
{
    if (std::holds_alternative<GetStartupData>(event)) {
        co_await onGetStartupData();
    } else if (std::holds_alternative<StartAppUpdateDownload>(event)) {
        co_await onStartDownload();
    } else if (auto *e = std::get_if<AppUpdateDownloadProgress>(&event)) {
        onProgress(e->received, e->total);
    } else if (std::holds_alternative<ResetAppUpdateDownload>(event)) {
        co_await onReset();
    }
}

QCoro::Task<void> SplashBloc::onGetStartupData()
{
    QPointer<SplashBloc> self(this);
    bool failed = false;
    try {
        co_await runStartupCalls();
    } catch (...) {
        // An error raised by any step ends where every other failure does: in the offline dialog,
        // never in a splash that waits for good.
        failed = true;
    }
    if (failed && self)
        emitState(SplashState::error());
}

QCoro::Task<void> SplashBloc::runStartupCalls()
{
    QPointer<SplashBloc> self(this);
    // Kept alive for the whole run even if the bloc goes first.
    const auto app = m_appRepository;
    const auto video = m_videoRepository;
    const auto urls = m_urlRepository;
    const auto user = m_userRepository;

    emitState(SplashState::loading());

    DataState<StartupData> startup = co_await app->getStartupData();
    if (startup.isError()) {
        // Only a failing start-up call fetches the configuration afresh.
        const DataState<> configuration = co_await urls->getBaseUrl();
        if (configuration.isError()) {
            if (self)
                emitState(SplashState::error());
            co_return;
        }
        DataState<StartupData> again = co_await app->getStartupData();
        startup = std::move(again);
    }
    if (startup.isError() || !startup.data) {
        if (self)
            emitState(SplashState::error());
        co_return;
    }

    if (TempDb::isLoggedIn.value()) {
        [[maybe_unused]] const bool refreshed = co_await user->refreshUserData();
        const DataState<QList<Department>> departments = co_await app->getDepartments();
        if (departments.isError()) {
            if (self)
                emitState(SplashState::error());
            co_return;
        }
        TempDb::departments = departments.data.value_or(QList<Department>());
    }

    const DataState<HomeSectionList> sections = co_await video->getHomeSections();
    if (sections.isError()) {
        if (self)
            emitState(SplashState::error());
        co_return;
    }
    const DataState<> taxonomies = co_await app->getSearchTaxonomies();
    if (!self)
        co_return;
    if (taxonomies.isError()) {
        emitState(SplashState::error());
        co_return;
    }
    emitState(SplashState::success(startup.data->version, UpdateDownloadState::idle()));
}

QCoro::Task<void> SplashBloc::onStartDownload()
{
    if (!state().isSuccess() || state().download.kind == UpdateDownloadState::Kind::Downloading)
        co_return;
    const QString link = state().appVersion.directDownloadLink.trimmed();
    if (link.isEmpty()) {
        emitState(state().copyWithDownload(UpdateDownloadState::error(invalidLinkText())));
        co_return;
    }

    if (m_cancelToken)
        m_cancelToken->cancel();
    const auto token = std::make_shared<UpdateCancelToken>();
    m_cancelToken = token;
    emitState(state().copyWithDownload(UpdateDownloadState::downloading(0, 0)));

    QPointer<SplashBloc> self(this);
    auto progress = [self](qint64 received, qint64 total) {
        if (self) {
            [[maybe_unused]] auto reporting = self->add(AppUpdateDownloadProgress{received, total});
        }
    };
    QString path;
    std::exception_ptr failure;
    try {
        const QString downloaded = co_await AppUpdateHelper::downloadUpdate(link, token, progress);
        path = downloaded;
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure) {
        if (self) {
            if (m_cancelToken == token)
                m_cancelToken.reset();
            if (!isClosed() && state().isSuccess())
                emitState(state().copyWithDownload(UpdateDownloadState::ready(path)));
        }
        co_return;
    }

    co_await AppUpdateHelper::cleanupLeftoverUpdates();
    if (!self)
        co_return;
    if (m_cancelToken == token)
        m_cancelToken.reset();
    if (isClosed() || !state().isSuccess())
        co_return;
    const std::optional<QString> message = AppUpdateHelper::failureMessage(failure);
    emitState(state().copyWithDownload(message ? UpdateDownloadState::error(*message) : UpdateDownloadState::idle()));
}

void SplashBloc::onProgress(qint64 received, qint64 total)
{
    if (!state().isSuccess())
        return;
    const auto kind = state().download.kind;
    if (kind != UpdateDownloadState::Kind::Downloading && kind != UpdateDownloadState::Kind::Idle)
        return;
    emitState(state().copyWithDownload(UpdateDownloadState::downloading(received, total)));
}

QCoro::Task<void> SplashBloc::onReset()
{
    if (m_cancelToken) {
        m_cancelToken->cancel();
        m_cancelToken.reset();
    }
    QPointer<SplashBloc> self(this);
    co_await AppUpdateHelper::cleanupLeftoverUpdates();
    if (self && state().isSuccess())
        emitState(state().copyWithDownload(UpdateDownloadState::idle()));
}

QCoro::Task<void> SplashBloc::openInstallerAndExit(QString path)
{
    co_await AppUpdateHelper::openInstallerAndExit(path);
}

void SplashBloc::getStartupData()
{
    [[maybe_unused]] auto running = add(GetStartupData{});
}

void SplashBloc::startAfterFirstFrame(QQuickItem *screen)
{
    if (!screen)
        return;
    QPointer<SplashBloc> self(this);
    QPointer<QQuickItem> page(screen);
    auto start = [self, page] {
        if (self && page && page->isVisible())
            self->getStartupData();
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
    [[maybe_unused]] auto running = add(StartAppUpdateDownload{});
}

void SplashBloc::resetUpdateDownload()
{
    [[maybe_unused]] auto running = add(ResetAppUpdateDownload{});
}

void SplashBloc::openInstaller(const QString &path)
{
    auto run = [](QPointer<SplashBloc> self, QString file) -> QCoro::Task<void> {
        QString failure;
        try {
            co_await AppUpdateHelper::openInstallerAndExit(file);
        } catch (const UpdateError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty() && self)
            Q_EMIT self->installerOpenFailed(failure);
    };
    [[maybe_unused]] auto opening = run(QPointer<SplashBloc>(this), path);
}

void SplashBloc::handOver()
{
    // Queued: the splash page that asks is torn down by the navigation.
    QTimer::singleShot(0, this, [] {
        Router::instance().go(QStringLiteral("/main"));
        DeepLinkHandler::instance().markReady();
    });
}

bool SplashBloc::openSupport()
{
    const QString link = TempDb::supportLink.trimmed();
    if (link.isEmpty())
        return false;
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return urlOpener()(url);
}

void SplashBloc::setUrlOpener(UrlOpener opener)
{
    urlOpener() = opener ? std::move(opener) : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

qint64 SplashBloc::received() const
{
    const auto &d = state().download;
    if (d.kind == UpdateDownloadState::Kind::Downloading)
        return d.received;
    if (d.kind == UpdateDownloadState::Kind::Ready) {
        const QFileInfo file(d.filePath);
        return file.exists() ? file.size() : 0;
    }
    return 0;
}

qint64 SplashBloc::total() const
{
    const auto &d = state().download;
    if (d.kind == UpdateDownloadState::Kind::Downloading)
        return d.total;
    return d.kind == UpdateDownloadState::Kind::Ready ? received() : 0;
}

int SplashBloc::percent() const
{
    if (state().download.kind == UpdateDownloadState::Kind::Ready)
        return 100;
    return AppUpdateHelper::percent(received(), total());
}

double SplashBloc::progressFraction() const
{
    const qint64 got = received();
    const qint64 all = total();
    double fraction = all < 1 ? 0.0 : std::clamp(double(got) / double(all), 0.0, 1.0);
    if (got > 0)
        fraction = std::max(fraction, 0.02);
    return fraction;
}

QString SplashBloc::sizeText() const
{
    const qint64 got = received();
    const qint64 all = total();
    if (all < 1)
        return AppUpdateHelper::formatBytes(got);
    return QString::number(percent()) + QStringLiteral("% (") + AppUpdateHelper::formatBytes(got) + ofText()
        + AppUpdateHelper::formatBytes(all) + QLatin1Char(')');
}

QString SplashBloc::sizeDisplayText() const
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
