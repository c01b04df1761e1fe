/*
 * Carries out a download's playback for one view: it pushes the player route with a local-file
 * argument and shows snack bars through the messenger nearest that view. The view is held by a
 * QPointer, so a destroyed view reads as absent.
 */
#include "screen/download_manager/router_download_navigator.h"

#include "core/router.h"
#include "core/widgets/zelmora_snackbar.h"
#include "screen/player/player_args.h"
#include "screen/player/player_routes.h"

void RouterDownloadNavigator::openLocalFile(const QString &filePath, const QString &posterUrl, const QString &title)
{
    Router::instance().push(RoutePath::kPlayer,
                            QVariant::fromValue(PlayerArgs::localFile(filePath, posterUrl, title)));
}

void RouterDownloadNavigator::showPlainSnackBar(const QString &text, std::chrono::milliseconds duration)
{
    // When no messenger is found, the text is dropped without any error.
    if (SnackbarMessenger *messenger = nearestSnackbarMessenger(m_view.data()))
        messenger->showPlainSnackBar(text, int(duration.count()));
}
