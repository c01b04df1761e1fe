#include "main/start_steps.h"

#include "core/widgets/zelmora_snackbar.h"
#include "data/local/temp_db.h"
#include "main/setup_locator.h"
#include "repository/user_repository.h"
#include "screen/player/engine/media_engine_init.h"
#include "screen/player/engine/mpv_engine_reserve.h"
#include "screen/player/player_screen_host.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/post_play_launcher.h"
#include "utils/deep_link_handler.h"
#include "repository/download/download_completion_notifier.h"
#include "utils/locator.h"


namespace {

QCoro::Task<void> initMediaEngine()
{
    // libmpv is not opened here: mapping its two hundred libraries holds the dynamic loader, and
    // every library the start-up opens meanwhile (the keyring's, the toolkit's plugins) waited for
    // it, as did the memory of a program that may never play. A title page readies the first
    // player's engine, on a thread of its own, once it has shown; a player opened before that
    // makes its own.
    MediaEngineInit::setNumericLocale();
    PostPlayLauncher::setPlayerWarmUp([] {
        if (MpvEngineReserve *reserve = MpvEngineReserve::instance())
            reserve->prepare(PlayerScreenHost::engineOptions());
    });
    co_return;
}

QCoro::Task<void> initCompletionNotifier()
{
    co_await DownloadCompletionNotifier::instance().init();
}

QCoro::Task<bool> refreshUserDataFromLocator()
{
    // Looked up when a link is processed: the locator is full by then.
    const std::shared_ptr<UserRepository> user = locator().getShared<UserRepository>();
    const bool refreshed = co_await user->refreshUserData();
    co_return refreshed;
}

QCoro::Task<void> initDeepLinks()
{
    DeepLinkHandler &handler = DeepLinkHandler::instance();
    connectDeepLinksToAccount(handler, locator().getShared<TempDb>());
    handler.setRefreshUserData(refreshUserDataFromLocator);
    handler.setMessageSink(showDeepLinkMessage);
    co_await handler.init();
}

} // namespace

void connectDeepLinksToAccount(DeepLinkHandler &handler, std::shared_ptr<TempDb> tempDb)
{
    handler.setSignedIn(&tempDb->isLoggedIn);
    // The reader keeps the instance alive as long as the handler holds it.
    handler.setVipReader([tempDb] {
        const VipInfo &vip = tempDb->vipInfo.value();
        return DeepLinkVipStatus{vip.haveVip, vip.days};
    });
}

void showDeepLinkMessage(const QString &message, DeepLinkMessageKind kind)
{
    switch (kind) {
    case DeepLinkMessageKind::Success:
        showZelmoraSnackbarMessage(message, SnackbarKinds::Success);
        return;
    case DeepLinkMessageKind::Info:
        showZelmoraSnackbarMessage(message, SnackbarKinds::Info);
        return;
    case DeepLinkMessageKind::Error:
        break;
    }
    showZelmoraSnackbarMessage(message, SnackbarKinds::Error);
}

BootstrapSteps defaultStartSteps()
{
    return {initMediaEngine, [] { return ::setupLocator(); }, initCompletionNotifier, initDeepLinks};
}
