#pragma once

#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"
#include "screen/post_details/post_piece.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class PostDetailsBloc;
class PostDownloadChooser;
class PostOnlinePlayChooser;
class RoutePage;
class TempDb;
class WatchStatusChoice;
Q_MOC_INCLUDE("core/router.h")
Q_MOC_INCLUDE("screen/post_details/bloc/post_details_bloc.h")
Q_MOC_INCLUDE("screen/post_details/post_download_chooser.h")
Q_MOC_INCLUDE("screen/post_details/post_online_play_chooser.h")
Q_MOC_INCLUDE("screen/post_details/watch_status_choice.h")

// The hero's play, download and watch-status actions, a piece of the title page that closes with
// the page's bloc: resume the held progress row, or choose a source online; either way the player
// opens (a Navigate effect with the PlayerArgs, which the page performs and hands back through
// `watchPlayer`) and, when it closes, the page re-reads its continue-watching row. It makes the
// choosers' blocs and the watch-status choice, and says so (`onlinePlayOpened`, `downloadOpened`,
// `watchStatusOpened`); the page shows each in the overlay it declares. Resuming passes the access
// guard, whose question the page shows.
class PostPlayLauncher : public PostPiece
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(PostDetailsBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)
    // The page: once it is given, the player's warm-up is scheduled.
    Q_PROPERTY(QQuickItem *context READ context WRITE setContext NOTIFY contextChanged)

public:
    // Reads the locator's TempDb for the access guard.
    explicit PostPlayLauncher(QObject *parent = nullptr);

    PostDetailsBloc *bloc() const { return m_bloc.data(); }
    void setBloc(PostDetailsBloc *bloc);
    QQuickItem *context() const { return m_context.data(); }
    void setContext(QQuickItem *context);

    // Called once per page, a moment after it shows: readies the player so that play only loads.
    // Until then nothing of the player is opened, not even its library. None by default.
    static void setPlayerWarmUp(std::function<void()> warmUp);
    static constexpr int kWarmUpDelayMs = 1000;

    // The primary button: resume when the page can, else the online chooser. `canContinue` is the
    // decision the button was drawn with.
    Q_INVOKABLE void primaryAction(bool canContinue);
    Q_INVOKABLE void openOnlinePlay();
    // The download chooser (for the loaded title only); it guards each request itself.
    Q_INVOKABLE void openDownload();
    // The watch-status dialog's choice (for the loaded title only); its save goes to the page's bloc.
    Q_INVOKABLE void openWatchStatus();
    // The player page the view opened for this launcher's Navigate effect: its leaving refreshes
    // the page's continue-watching row.
    Q_INVOKABLE void watchPlayer(RoutePage *player);

    // Closes the pieces it made too.
    void close() override;

    BlocTask<> continueWatch();
    void onlinePlay();

Q_SIGNALS:
    void blocChanged();
    void contextChanged();
    // A new chooser for the page to show; the launcher's child until it closes.
    void onlinePlayOpened(PostOnlinePlayChooser *chooser);
    void downloadOpened(PostDownloadChooser *chooser);
    void watchStatusOpened(WatchStatusChoice *choice);
    // The player opened from this launcher has closed.
    void playerClosed();

private:
    void chosen(PostOnlinePlayChooser *chooser);
    void play(const PlayerArgs &args);

    QPointer<PostDetailsBloc> m_bloc;
    QPointer<QQuickItem> m_context;
    bool m_warmUpScheduled = false;
};
