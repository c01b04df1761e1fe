#include "screen/post_details/post_play_launcher.h"

#include "core/router.h"
#include "data/local/temp_db.h"
#include "screen/player/player_routes.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/bloc/continue_watch.h"
#include "screen/post_details/post_download_chooser.h"
#include "screen/post_details/post_online_play_chooser.h"
#include "screen/post_details/watch_status_choice.h"
#include "utils/locator.h"

#include <QLoggingCategory>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcPlayLauncher, "zelmora.post.play_launcher")

std::function<void()> &playerWarmUp()
{
    static std::function<void()> current;
    return current;
}

} // namespace

PostPlayLauncher::PostPlayLauncher(QObject *parent)
    : PostPiece(lcPlayLauncher(), locator().getShared<TempDb>(), parent)
{
}

void PostPlayLauncher::setBloc(PostDetailsBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    m_bloc = bloc;
    // A piece of the page: it goes with the page's bloc.
    if (bloc)
        connect(bloc, &BlocBase::closed, this, &PostPlayLauncher::close);
    Q_EMIT blocChanged();
}

void PostPlayLauncher::setContext(QQuickItem *context)
{
    if (m_context == context)
        return;
    m_context = context;
    Q_EMIT contextChanged();
    // After the page's own first pictures rather than beside them: readying the player maps a large
    // library, which would slow the page's first showing.
    if (context && playerWarmUp() && !m_warmUpScheduled) {
        m_warmUpScheduled = true;
        QTimer::singleShot(kWarmUpDelayMs, this, [] {
            if (const auto &warmUp = playerWarmUp())
                warmUp();
        });
    }
}

void PostPlayLauncher::setPlayerWarmUp(std::function<void()> warmUp)
{
    playerWarmUp() = std::move(warmUp);
}

void PostPlayLauncher::close()
{
    for (BlocBase *chooser : findChildren<BlocBase *>(Qt::FindDirectChildrenOnly))
        chooser->close();
    BlocBase::close();
}

void PostPlayLauncher::primaryAction(bool canContinue)
{
    if (canContinue)
        [[maybe_unused]] auto run = continueWatch();
    else
        onlinePlay();
}

void PostPlayLauncher::openOnlinePlay()
{
    onlinePlay();
}

void PostPlayLauncher::openDownload()
{
    if (!m_bloc || !m_bloc->state().view)
        return;
    const PostDetailsViewState &view = *m_bloc->state().view;
    PostDownloadChooser::Input input;
    input.isSeries = view.isSeries();
    input.title = view.mainTitle();
    input.postId = view.post.id;
    input.posterUrl = view.posterUrl();
    if (view.details) {
        input.movieBox = view.details->moviesDlbox;
        input.seasons = view.details->seriesDlboxOrEmpty();
    }
    auto *chooser = new PostDownloadChooser(std::move(input), m_tempDb, {}, this);
    // Its sheet lets go of it on the same signal; flows still waiting (a menu, the guard) end with it.
    connect(chooser, &BlocBase::closed, chooser, &QObject::deleteLater);
    Q_EMIT downloadOpened(chooser);
}

void PostPlayLauncher::openWatchStatus()
{
    whileOpen([this] {
        if (!m_bloc || !m_bloc->state().view || !m_bloc->state().view->details)
            return;
        const PostDetailsViewState &view = *m_bloc->state().view;
        auto *choice = new WatchStatusChoice(*view.details, view.isSeries(), m_bloc.data(), this);
        // Its dialog lets go of it on the same signal.
        connect(choice, &BlocBase::closed, choice, &QObject::deleteLater);
        Q_EMIT watchStatusOpened(choice);
    });
}

BlocTask<> PostPlayLauncher::continueWatch()
{
    if (!m_bloc)
        co_return;
    const auto &view = m_bloc->state().view;
    std::optional<PlayerArgs> args;
    if (view && view->details && view->continueWatchData)
        args = ContinueWatch::playerArgsFor(*view->details, *view->continueWatchData, view->isSeries());
    if (!args) {
        onlinePlay();
        co_return;
    }
    const MediaAccessAnswer access = co_await ensureMediaAccess(QString::fromUtf8("ادامه تماشا"));
    if (access.allowed)
        play(*args);
    else if (!access.leaveFor.isEmpty())
        emitEffect(BlocEffect::navigate(access.leaveFor));
}

void PostPlayLauncher::onlinePlay()
{
    if (!m_bloc)
        return;
    const auto &view = m_bloc->state().view;
    std::optional<PostDetails> record;
    if (view && view->details)
        record = *view->details;
    const bool isSeries = record && record->isSeries();
    const std::optional<MovieDownloadBox> movieBox = record ? record->moviesDlbox : std::nullopt;
    const QList<Season> seasons = record ? record->seriesDlboxOrEmpty() : QList<Season>{};
    auto *chooser = new PostOnlinePlayChooser(record, isSeries, movieBox, seasons, m_tempDb, {}, this);
    connect(chooser, &BlocBase::closed, this, [this, chooser] { chosen(chooser); });
    Q_EMIT onlinePlayOpened(chooser);
    [[maybe_unused]] auto quality = chooser->loadDefaultQualityFilter();
    [[maybe_unused]] auto watched = chooser->loadWatchedEpisodes();
}

void PostPlayLauncher::chosen(PostOnlinePlayChooser *chooser)
{
    const std::optional<PlayerArgs> args = chooser->result();
    // Its overlay lets go of it on the same signal; waits of its own still running end with it.
    chooser->deleteLater();
    if (!args || !m_bloc)
        return;
    if (const std::optional<WatchData> row = ContinueWatch::optimisticRowFor(*args, args->post.isSeries()))
        m_bloc->add(SetContinueWatchEvent{*row});
    play(*args);
}

void PostPlayLauncher::play(const PlayerArgs &args)
{
    emitEffect(BlocEffect::navigateWith(RoutePath::kPlayer, QVariant::fromValue(args)));
}

void PostPlayLauncher::watchPlayer(RoutePage *player)
{
    if (!player)
        return;
    // Once the navigation that took the player away has settled: a page that left with it has closed
    // its bloc by then, whose sender drops the event.
    std::function<void(RefreshContinueWatchEvent)> refresh;
    qint64 postId = 0;
    if (m_bloc) {
        refresh = m_bloc->sender<RefreshContinueWatchEvent>();
        postId = m_bloc->postId();
    }
    connect(
        player, &RoutePage::left, this,
        [this, refresh = std::move(refresh), postId] {
            if (refresh)
                refresh(RefreshContinueWatchEvent{postId});
            Q_EMIT playerClosed();
        },
        Qt::QueuedConnection);
}
