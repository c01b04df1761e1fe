#include "screen/post_details/post_play_launcher.h"

#include "core/router.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/continue_watch.h"
#include "screen/post_details/media_access_guard.h"

namespace {

PostPlayLauncher::OnlinePlayChooser &chooser()
{
    static PostPlayLauncher::OnlinePlayChooser current = &PostPlayLauncher::defaultSource;
    return current;
}

} // namespace

PostPlayLauncher::PostPlayLauncher(QObject *parent) : QObject(parent) {}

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
}

void PostPlayLauncher::setOnlinePlayChooser(OnlinePlayChooser next)
{
    chooser() = next ? std::move(next) : OnlinePlayChooser(&PostPlayLauncher::defaultSource);
}

QCoro::Task<std::optional<PlayerArgs>> PostPlayLauncher::defaultSource(QQuickItem *context,
                                                                       std::optional<PostDetails> record)
{
    const bool allowed = co_await ensureMediaAccess(context, QString::fromUtf8("پخش آنلاین"));
    if (!allowed || !record)
        co_return std::nullopt;
    const MovieType order[] = {MovieType::dubbed, MovieType::subtitle, MovieType::native_, MovieType::screen};
    PlayerArgs args;
    args.post = *record;
    args.autoResume = false;
    if (record->isSeries()) {
        if (!record->seriesDlbox || record->seriesDlbox->isEmpty())
            co_return std::nullopt;
        const SeriesDownloadBox &box = record->seriesDlbox->first().items;
        for (const MovieType type : order) {
            if (!box.getAllQualityCodes(type, 0).isEmpty()) {
                args.type = type;
                args.seasonIndex = 0;
                args.episodeIndex = 0;
                co_return args;
            }
        }
        co_return std::nullopt;
    }
    if (!record->moviesDlbox)
        co_return std::nullopt;
    for (const MovieType type : order) {
        if (!record->moviesDlbox->listByType(type).isEmpty()) {
            args.type = type;
            args.seasonIndex = record->moviesDlbox->getDefaultQualityIndex(type, 3);
            args.episodeIndex = -1;
            co_return args;
        }
    }
    co_return std::nullopt;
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
    const bool allowed = co_await ensureMediaAccess(m_context.data(), QString::fromUtf8("ادامه تماشا"));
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
    const QVariant result = co_await Router::instance().pushForResult(QStringLiteral("/player"), QVariant::fromValue(args));
    Q_UNUSED(result)
    // Left while the player was open: nothing to refresh.
    if (bloc && !bloc->isClosed())
        bloc->refreshContinueWatch();
    if (self)
        Q_EMIT playerClosed();
}
