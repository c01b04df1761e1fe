/*
 * A bloc for the main layout shell whose state combines account fields read from TempDb with the
 * router's path and shell status. It answers navigation and sign-out events with effects. Five
 * TempDb listeners and a router connection each queue an event that recomputes their half of the
 * state. Entering the shell runs the services' save and startup-notice hooks, and sign-out marks
 * the state busy around the services' logout coroutine.
 */
#include "screen/main/bloc/main_layout_bloc.h"

#include "core/router.h"
#include "core/widgets/widget_helpers.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/main_layout_logic.h"
#include "core/widgets/tinted_image_provider.h"
#include "utils/locator.h"
#include "screen/home/home_routes.h"

#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcMainLayout, "zelmora.main", QtWarningMsg)

MainScreenServices &MainScreenServices::instance()
{
    // A function-local static gives one shared set of hooks, built on first use.
    static MainScreenServices services;
    return services;
}

namespace {

// The account half of the state, as TempDb holds it now.
MainLayoutState withAccount(MainLayoutState s, const TempDb &tempDb)
{
    // Every account field is recomputed from TempDb at once, so a change in any of the five stores
    // leads to the same result.
    const bool signedIn = tempDb.isLoggedIn.value();
    const QString username = tempDb.username.value();
    const VipInfo vip = tempDb.vipInfo.value();
    s.signedIn = signedIn;
    s.haveUnreadNotif = tempDb.haveUnreadNotif.value();
    s.userName = MainLayoutLogic::displayUserName(username);
    s.avatar = tempDb.avatar.value();
    s.avatarInitial = MainLayoutLogic::avatarInitial(username);
    s.vipActive = vip.haveVip;
    s.subscriptionText = MainLayoutLogic::subscriptionText(vip);
    s.subscriptionButtonText = MainLayoutLogic::subscriptionButtonText(vip);
    s.subscriptionChip = MainLayoutLogic::subscriptionChip(vip);
    // Menu items are filtered by sign-in status, so signing in or out changes which entries show.
    s.mainItems = MainLayoutLogic::visibleItems(MainLayoutLogic::mainItems(), signedIn);
    s.accountItems = MainLayoutLogic::visibleItems(MainLayoutLogic::accountItems(), signedIn);
    return s;
}

} // namespace

MainLayoutBloc::MainLayoutBloc(Router &router, MainScreenServices services, std::shared_ptr<TempDb> tempDb,
                               QObject *parent)
    : Bloc(withAccount(MainLayoutState{}, *tempDb), lcMainLayout(), parent), m_router(router),
      m_services(std::move(services)), m_tempDb(std::move(tempDb))
{
    // One handler serves all five stores; the changed value is ignored because withAccount rereads
    // them all.
    const auto account = [this](const auto &) { add(MainLayoutAccountChanged{}); };
    m_loggedInListener = m_tempDb->isLoggedIn.listen(account);
    m_usernameListener = m_tempDb->username.listen(account);
    m_avatarListener = m_tempDb->avatar.listen(account);
    m_unreadListener = m_tempDb->haveUnreadNotif.listen(account);
    m_vipListener = m_tempDb->vipInfo.listen(account);
    m_routeConnection = connect(&m_router, &Router::locationChanged, this, [this] { add(MainLayoutRouteChanged{}); });
    // A second confirmation while the sign-out runs does nothing.
    setPolicy<MainLayoutSignOutRequested>(HandlerPolicy::Droppable);
    // The route fields are computed once at start, since locationChanged reports only later moves.
    on(MainLayoutRouteChanged{});
}

MainLayoutBloc::~MainLayoutBloc()
{
    unsubscribe();
}

MainLayoutBloc *MainLayoutBloc::create(QQmlEngine *engine, QJSEngine *)
{
    const QString tinted = QString::fromLatin1(TintedImageProvider::kId);
    // The tinted provider is added only if the engine has none under that id, so a second create
    // on the same engine keeps the first.
    if (engine && !engine->imageProvider(tinted))
        engine->addImageProvider(tinted, new TintedImageProvider);
    return new MainLayoutBloc(Router::instance(), MainScreenServices::instance(), locator().getShared<TempDb>());
}

void MainLayoutBloc::close()
{
    unsubscribe();
    Bloc::close();
}

void MainLayoutBloc::unsubscribe()
{
    // Each id is zeroed as it is removed, so calling this from both close and the destructor never
    // repeats a removal by a real id.
    m_tempDb->isLoggedIn.unlisten(std::exchange(m_loggedInListener, 0));
    m_tempDb->username.unlisten(std::exchange(m_usernameListener, 0));
    m_tempDb->avatar.unlisten(std::exchange(m_avatarListener, 0));
    m_tempDb->haveUnreadNotif.unlisten(std::exchange(m_unreadListener, 0));
    m_tempDb->vipInfo.unlisten(std::exchange(m_vipListener, 0));
    disconnect(m_routeConnection);
}

void MainLayoutBloc::dispatch(MainLayoutEvent event)
{
    // Each alternative of the event variant goes to its own on overload.
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

void MainLayoutBloc::on(MainLayoutAccountChanged)
{
    emitState(withAccount(state(), *m_tempDb));
}

void MainLayoutBloc::on(MainLayoutRouteChanged)
{
    bool inShell = false;
    // The route counts as in the shell when any page on the stack is; a pages model that is not a
    // RouteStackModel counts as outside.
    if (auto *pages = qobject_cast<RouteStackModel *>(m_router.pages())) {
        for (RoutePage *page : pages->pages())
            inShell = inShell || page->inShell();
    }
    MainLayoutState next = state();
    // The hooks run only on the step from outside to inside the shell, not on moves within it;
    // shellEntries counts those steps.
    if (inShell && !next.shellActive) {
        // A new main layout: push the progress rows not yet sent, without waiting.
        ++next.shellEntries;
        if (m_services.saveUnsavedRemotelyData)
            m_services.saveUnsavedRemotelyData();
        if (m_services.showStartupNotices)
            m_services.showStartupNotices();
    }
    next.shellActive = inShell;
    next.path = m_router.path();
    next.showsHeader = MainLayoutLogic::showsHeader(m_router.baseLocation());
    emitState(std::move(next));
}

void MainLayoutBloc::on(MainLayoutItemOpened event)
{
    // Routes that fail isAllowedRoute are ignored without notice, while MainLayoutNavigated
    // navigates without that check.
    if (MainLayoutLogic::isAllowedRoute(event.route))
        emitEffect(BlocEffect::navigate(event.route));
}

void MainLayoutBloc::on(MainLayoutNavigated event)
{
    emitEffect(BlocEffect::navigate(event.route));
}

BlocTask<> MainLayoutBloc::on(MainLayoutSignOutRequested)
{
    // The view shows its loading dialog while the state says signingOut.
    MainLayoutState busy = state();
    busy.signingOut = true;
    emitState(std::move(busy));
    bool failed = false;
    if (m_services.logout) {
        try {
            auto task = m_services.logout();
            co_await task;
        } catch (const BlocClosed &) {
            // BlocClosed is rethrown, so a closed bloc stops here without emitting the final state
            // or navigating.
            throw;
        } catch (const std::exception &e) {
            qCWarning(lcMainLayout).noquote() << "sign-out failed:" << QString::fromUtf8(e.what());
            failed = true;
        } catch (...) {
            qCWarning(lcMainLayout) << "sign-out failed with an exception of unknown type";
            failed = true;
        }
    }
    // State is read again after the await, because account events may have changed it in the
    // meantime.
    MainLayoutState done = state();
    done.signingOut = false;
    emitState(std::move(done));
    // A failing sign-out leaves the user where they were.
    if (!failed)
        emitEffect(BlocEffect::navigate(RoutePath::kMain));
}

bool MainLayoutBloc::isSelected(const QString &path, const QString &route) const
{
    return MainLayoutLogic::isSelected(path, route);
}
