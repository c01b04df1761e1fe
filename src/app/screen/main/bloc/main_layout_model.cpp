/*
 * A QML singleton that mirrors TempDb's account values and the router for the main layout. The
 * constructor registers a listener on five TempDb values, each re-emitting one NOTIFY signal, and
 * the destructor removes them by the stored ids. The getters read TempDb afresh each time and
 * format through MainLayoutLogic, so nothing is cached. Route changes recompute whether any
 * stacked page is in the shell, and each new entry bumps a counter and starts the push of unsaved
 * data. Sign-out is a coroutine: loading dialog, logout service, dialog close, then the main
 * route.
 */
#include "screen/main/bloc/main_layout_model.h"

#include "core/router.h"
#include "core/widgets/widget_helpers.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/main_layout_logic.h"
#include "utils/tinted_image_provider.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <exception>

using namespace MainLayoutLogic;

// A function-local static, so every caller shares one record. Its functions must be set before the
// model calls them; unset ones are checked and skipped.
MainScreenServices &MainScreenServices::instance()
{
    static MainScreenServices services;
    return services;
}

namespace {

// Converts the entries to plain maps for QML. "icon" is the asset's image URL from
// zelmoraImageUrl, while "iconPath" keeps the raw asset path.
QVariantList toVariant(const QList<SidebarItem> &items)
{
    QVariantList out;
    for (const SidebarItem &item : items) {
        out.append(QVariantMap{{QStringLiteral("label"), item.label},
                               {QStringLiteral("icon"), zelmoraImageUrl(item.iconAsset)},
                               {QStringLiteral("iconPath"), item.iconAsset},
                               {QStringLiteral("route"), item.route},
                               {QStringLiteral("requiresLogin"), item.requiresLogin}});
    }
    return out;
}

} // namespace

// The listener lambdas capture this, which is why the destructor unlistens every id. The closing
// onRouteChanged call sets shellActive for the current stack, so an app that starts inside the
// shell counts one entry and starts the push right away.
MainLayoutModel::MainLayoutModel(Router &router, MainScreenServices &services, QObject *parent)
    : QObject(parent), m_router(router), m_services(services)
{
    m_loggedInListener = TempDb::isLoggedIn.listen([this](const bool &) { Q_EMIT accountChanged(); });
    m_usernameListener = TempDb::username.listen([this](const QString &) { Q_EMIT profileChanged(); });
    m_avatarListener = TempDb::avatar.listen([this](const QString &) { Q_EMIT profileChanged(); });
    m_unreadListener = TempDb::haveUnreadNotif.listen([this](const bool &) { Q_EMIT unreadChanged(); });
    m_vipListener = TempDb::vipInfo.listen([this](const VipInfo &) { Q_EMIT vipChanged(); });
    connect(&m_router, &Router::locationChanged, this, &MainLayoutModel::onRouteChanged);
    onRouteChanged();
}

MainLayoutModel::~MainLayoutModel()
{
    TempDb::isLoggedIn.unlisten(m_loggedInListener);
    TempDb::username.unlisten(m_usernameListener);
    TempDb::avatar.unlisten(m_avatarListener);
    TempDb::haveUnreadNotif.unlisten(m_unreadListener);
    TempDb::vipInfo.unlisten(m_vipListener);
}

// The tinted image provider is added only when the engine has none under that id, so a second
// create call does not add another.
MainLayoutModel *MainLayoutModel::create(QQmlEngine *engine, QJSEngine *)
{
    const QString tinted = QString::fromLatin1(TintedImageProvider::kId);
    if (engine && !engine->imageProvider(tinted))
        engine->addImageProvider(tinted, new TintedImageProvider);
    return new MainLayoutModel(Router::instance(), MainScreenServices::instance());
}

// The shell is active when any page in the router's stack reports inShell; a pages model of
// another type leaves it false. Only the change from inactive to active counts an entry and starts
// the unawaited push, so moves between shell pages do nothing extra, while leaving and re-entering
// counts again. routeChanged fires on every call, which also refreshes path and showsHeader.
void MainLayoutModel::onRouteChanged()
{
    bool inShell = false;
    if (auto *pages = qobject_cast<RouteStackModel *>(m_router.pages())) {
        for (RoutePage *page : pages->pages())
            inShell = inShell || page->inShell();
    }
    if (inShell && !m_shellActive) {
        // A new main layout: push the progress rows not yet sent, without waiting.
        ++m_shellEntries;
        if (m_services.saveUnsavedRemotelyData)
            m_services.saveUnsavedRemotelyData();
    }
    m_shellActive = inShell;
    Q_EMIT routeChanged();
}

bool MainLayoutModel::signedIn() const
{
    return TempDb::isLoggedIn.value();
}

bool MainLayoutModel::haveUnreadNotif() const
{
    return TempDb::haveUnreadNotif.value();
}

QString MainLayoutModel::userName() const
{
    return displayUserName(TempDb::username.value());
}

QString MainLayoutModel::avatar() const
{
    return TempDb::avatar.value();
}

QString MainLayoutModel::avatarInitial() const
{
    return MainLayoutLogic::avatarInitial(TempDb::username.value());
}

bool MainLayoutModel::vipActive() const
{
    return TempDb::vipInfo.value().haveVip;
}

QString MainLayoutModel::subscriptionText() const
{
    return MainLayoutLogic::subscriptionText(TempDb::vipInfo.value());
}

QString MainLayoutModel::subscriptionButtonText() const
{
    return MainLayoutLogic::subscriptionButtonText(TempDb::vipInfo.value());
}

QString MainLayoutModel::subscriptionChip() const
{
    return MainLayoutLogic::subscriptionChip(TempDb::vipInfo.value());
}

QVariantList MainLayoutModel::mainItems() const
{
    return toVariant(visibleItems(MainLayoutLogic::mainItems(), signedIn()));
}

QVariantList MainLayoutModel::accountItems() const
{
    return toVariant(visibleItems(MainLayoutLogic::accountItems(), signedIn()));
}

QString MainLayoutModel::path() const
{
    return m_router.path();
}

bool MainLayoutModel::showsHeader() const
{
    return MainLayoutLogic::showsHeader(m_router.baseLocation());
}

bool MainLayoutModel::isSelected(const QString &path, const QString &route) const
{
    return MainLayoutLogic::isSelected(path, route);
}

// An unlisted route is ignored without notice, unlike go, which passes any route through.
void MainLayoutModel::openItem(const QString &route)
{
    if (isAllowedRoute(route))
        m_router.go(route);
}

void MainLayoutModel::go(const QString &route)
{
    m_router.go(route);
}

// The coroutine lambda takes its arguments by value so they outlive this call. It starts at once
// and is never awaited, and it swallows any error signOut rethrows.
void MainLayoutModel::startSignOut(QQuickItem *context)
{
    // The error, if any, has already closed the dialog; nothing more to do with it here.
    [](MainLayoutModel *self, QPointer<QQuickItem> item) -> QCoro::Task<void> {
        try {
            auto task = self->signOut(item);
            co_await task;
        } catch (...) {
        }
    }(this, QPointer<QQuickItem>(context));
}

// After the await, only locals are used (the router reference, the dialog and the error), so no
// member is read after the suspension.
QCoro::Task<void> MainLayoutModel::signOut(QPointer<QQuickItem> context)
{
    Router &router = m_router;
    // A null or destroyed context gives no dialog. The QPointer turns null if the dialog is
    // deleted elsewhere, so close is only invoked on a live one.
    QPointer<QObject> dialog = context ? showLoadingDialog(context.data()) : nullptr;
    std::exception_ptr error;
    // With no logout function set, the dialog still closes and the router still goes to "/main".
    if (m_services.logout) {
        try {
            auto task = m_services.logout();
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (dialog)
        QMetaObject::invokeMethod(dialog.data(), "close");
    if (error)
        std::rethrow_exception(error);
    router.go(QStringLiteral("/main"));
}
