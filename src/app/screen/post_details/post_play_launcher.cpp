#include "screen/post_details/post_play_launcher.h"

#include "core/router.h"
#include "data/local/temp_db.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/continue_watch.h"
#include "screen/post_details/media_access_guard.h"
#include "screen/post_details/post_download_chooser.h"
#include "screen/post_details/post_online_play_chooser.h"
#include "utils/locator.h"
#include "screen/player/player_routes.h"

#include <QTimer>

namespace {

PostPlayLauncher::OnlinePlayChooser &chooser()
{
    static PostPlayLauncher::OnlinePlayChooser current = &PostPlayLauncher::defaultSource;
    return current;
}

std::function<void()> &playerWarmUp()
{
    static std::function<void()> current;
    return current;
}

} // namespace

PostPlayLauncher::PostPlayLauncher(QObject *parent) : QObject(parent), m_tempDb(locator().getShared<TempDb>()) {}

void PostPlayLauncher::setBloc(PostDetailsBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    m_bloc = bloc;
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

void PostPlayLauncher::setOnlinePlayChooser(OnlinePlayChooser next)
{
    chooser() = next ? std::move(next) : OnlinePlayChooser(&PostPlayLauncher::defaultSource);
}

QCoro::Task<std::optional<PlayerArgs>> PostPlayLauncher::defaultSource(QQuickItem *context,
                                                                       std::optional<PostDetails> record)
{
    const bool isSeries = record && record->isSeries();
    const std::optional<MovieDownloadBox> movieBox = record ? record->moviesDlbox : std::nullopt;
    const QList<Season> seasons = record ? record->seriesDlboxOrEmpty() : QList<Season>{};
    std::optional<PlayerArgs> chosen = co_await showPostOnlinePlayOverlay(context, record, isSeries, movieBox, seasons);
    co_return chosen;
}

bool PostPlayLauncher::pageAlive() const
{
    return m_bloc && !m_bloc->isClosed();
}

void PostPlayLauncher::primaryAction(bool canContinue)
{
    if (canContinue)
        [[maybe_unused]] auto run = continueWatch();
    else
        [[maybe_unused]] auto run = onlinePlay();
}

void PostPlayLauncher::openOnlinePlay()
{
    [[maybe_unused]] auto run = onlinePlay();
}

void PostPlayLauncher::openDownload()
{
    if (!pageAlive() || !m_bloc->state().view)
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
    [[maybe_unused]] auto run = showPostDownloadOverlay(m_context.data(), std::move(input));
}

QCoro::Task<void> PostPlayLauncher::continueWatch()
{
    QPointer<PostPlayLauncher> self(this);
    if (!pageAlive())
        co_return;
    const auto &view = m_bloc->state().view;
    std::optional<PlayerArgs> args;
    if (view && view->details && view->continueWatchData)
        args = ContinueWatch::playerArgsFor(*view->details, *view->continueWatchData, view->isSeries());
    if (!args) {
        co_await onlinePlay();
        co_return;
    }
    const bool allowed = co_await ensureMediaAccess(m_tempDb, m_context.data(), QString::fromUtf8("ادامه تماشا"));
    if (!allowed || !self || !pageAlive())
        co_return;
    co_await play(*args);
}

QCoro::Task<void> PostPlayLauncher::onlinePlay()
{
    QPointer<PostPlayLauncher> self(this);
    if (!pageAlive())
        co_return;
    const auto &view = m_bloc->state().view;
    std::optional<PostDetails> record;
    if (view && view->details)
        record = *view->details;
    const OnlinePlayChooser choose = chooser();
    const std::optional<PlayerArgs> args = co_await choose(m_context.data(), record);
    if (!args || !self || !pageAlive())
        co_return;
    const bool isSeries = args->post.isSeries();
    if (const std::optional<WatchData> row = ContinueWatch::optimisticRowFor(*args, isSeries))
        m_bloc->add(SetContinueWatchEvent{*row});
    co_await play(*args);
}

QCoro::Task<void> PostPlayLauncher::play(PlayerArgs args)
{
    QPointer<PostPlayLauncher> self(this);
    QPointer<PostDetailsBloc> bloc = m_bloc;
    const QVariant result = co_await Router::instance().pushForResult(RoutePath::kPlayer, QVariant::fromValue(args));
    Q_UNUSED(result)
    // Left while the player was open: nothing to refresh.
    if (bloc && !bloc->isClosed())
        bloc->refreshContinueWatch();
    if (self)
        Q_EMIT playerClosed();
}
