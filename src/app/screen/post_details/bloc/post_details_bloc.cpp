#include "screen/post_details/bloc/post_details_bloc.h"

#include "repository/video_repository.h"

#include <QQmlEngine>
#include <QSet>

Q_LOGGING_CATEGORY(lcPostDetails, "zelmora.post_details")

namespace {

std::optional<WatchData> rowOf(const DbResult<std::optional<WatchData>> &result)
{
    // A database that cannot answer counts as one without a row.
    return result.ok() ? result.value() : std::nullopt;
}

} // namespace

PostDetailsBloc::PostDetailsBloc(std::shared_ptr<VideoRepository> repository, std::shared_ptr<TempDb> tempDb,
                                 QObject *parent)
    : Bloc(PostDetailsState::initial(), lcPostDetails(), parent), m_repository(std::move(repository)),
      m_tempDb(std::move(tempDb))
{
}

void PostDetailsBloc::dispatch(PostDetailsEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

qint64 PostDetailsBloc::postId() const
{
    return view() ? view()->post.id : 0;
}

void PostDetailsBloc::loadMoreComments() { add(LoadMoreCommentsEvent{postId()}); }
void PostDetailsBloc::submitComment(const QString &content) { add(SubmitCommentEvent{postId(), content}); }
void PostDetailsBloc::likePost(const QString &action) { add(LikePostEvent{postId(), action}); }
void PostDetailsBloc::toggleWatchlist() { add(ToggleWatchlistEvent{postId()}); }
void PostDetailsBloc::saveWatchStatus(const QString &watchStatus, int season, int episode)
{
    add(SaveWatchStatusEvent{postId(), watchStatus, season, episode});
}
void PostDetailsBloc::refreshContinueWatch() { add(RefreshContinueWatchEvent{postId()}); }
void PostDetailsBloc::reloadDetails() { add(ReloadPostDetailsEvent{postId()}); }
void PostDetailsBloc::retryComments() { add(RetryCommentsEvent{postId()}); }

BlocTask<> PostDetailsBloc::on(LoadPostDetailsEvent event)
{
    const auto repository = m_repository;
    const PostDetailsViewState opened = PostDetailsViewState::opened(event.post, m_tempDb);
    emitView(opened);

    // All three start before any is awaited; the answers are taken in this order whatever order
    // they arrive in.
    const qint64 id = event.post.id;
    auto detailsCall = repository->getPostDetails(id);
    auto commentsCall = repository->getComments(id, 1);
    auto watchCall = repository->getLatestWatchData(id);

    const DataState<PostDetails> details = co_await std::move(detailsCall);
    // Built on the first state, not on what other handlers emitted meanwhile.
    if (details.isSuccess() && details.data) {
        emitView(opened.copyWith(
            {.details = std::make_shared<PostDetails>(*details.data), .isDetailsLoading = false, .clearDetailsError = true}));
    } else if (details.isSuccess()) {
        emitView(opened.copyWith({.isDetailsLoading = false, .clearDetailsError = true}));
    } else {
        emitView(opened.copyWith({.isDetailsLoading = false, .detailsError = details.message}));
    }

    const DbResult<std::optional<WatchData>> watch = co_await std::move(watchCall);
    if (const PostDetailsViewState *current = view()) {
        const std::optional<WatchData> row = rowOf(watch);
        emitView(current->copyWith({.continueWatchData = row, .clearContinueWatchData = !row}));
    }

    const DataState<QList<Comment>> comments = co_await std::move(commentsCall);
    if (const PostDetailsViewState *current = view()) {
        if (comments.isSuccess()) {
            const QList<Comment> list = comments.data.value_or(QList<Comment>());
            emitView(current->copyWith({.comments = list,
                                        .commentsPage = 1,
                                        .hasMoreComments = !list.isEmpty(),
                                        .isCommentsLoading = false,
                                        .clearCommentsError = true}));
        } else {
            // Told apart from a title without comments: the section offers to try again.
            emitView(current->copyWith({.comments = QList<Comment>(),
                                        .commentsPage = 0,
                                        .hasMoreComments = false,
                                        .isCommentsLoading = false,
                                        .commentsError = comments.message}));
        }
    }
}

BlocTask<> PostDetailsBloc::on(LoadMoreCommentsEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->isCommentsLoading || before->isLoadingMoreComments || !before->hasMoreComments)
        co_return;
    const int page = before->commentsPage;
    emitView(before->copyWith({.isLoadingMoreComments = true, .clearCommentsError = true}));

    const auto repository = m_repository;
    const DataState<QList<Comment>> answer = co_await repository->getComments(event.postId, page + 1);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (answer.isError()) {
        // The loaded comments stay; the section tells the failure and offers the page again.
        emitView(current->copyWith(
            {.hasMoreComments = false, .commentsError = answer.message, .isLoadingMoreComments = false}));
        co_return;
    }
    const QList<Comment> fresh = answer.data.value_or(QList<Comment>());
    if (fresh.isEmpty()) {
        emitView(current->copyWith({.hasMoreComments = false, .isLoadingMoreComments = false}));
        co_return;
    }
    QSet<int> known;
    for (const Comment &comment : current->comments)
        known.insert(comment.id);
    QList<Comment> joined = current->comments;
    for (const Comment &comment : fresh) {
        if (!known.contains(comment.id))
            joined.append(comment);
    }
    emitView(current->copyWith(
        {.comments = joined, .commentsPage = page + 1, .hasMoreComments = true, .isLoadingMoreComments = false}));
}

BlocTask<> PostDetailsBloc::on(SubmitCommentEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before)
        co_return;
    emitView(before->copyWith({.isSubmittingComment = true}));

    const auto repository = m_repository;
    const DataState<> sent = co_await repository->addComment(event.postId, event.content);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (sent.isError()) {
        emitView(current->copyWith({.isSubmittingComment = false}));
        emitEffect(BlocEffect::message(sent.message, true));
        co_return;
    }
    // Accepted: the composer may let go of the text now, whatever the reload below brings.
    emitEffect(BlocEffect::done());

    const DataState<QList<Comment>> firstPage = co_await repository->getComments(event.postId, 1);
    current = view();
    if (!current)
        co_return;
    const QList<Comment> list =
        firstPage.isSuccess() && firstPage.data ? *firstPage.data : current->comments;
    emitView(current->copyWith({.comments = list,
                                .commentsPage = 1,
                                .hasMoreComments = !list.isEmpty(),
                                .isSubmittingComment = false,
                                .clearCommentsError = firstPage.isSuccess() && firstPage.data}));
}

BlocTask<> PostDetailsBloc::on(LikePostEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->likeActionLoading || !before->details)
        co_return;
    emitView(before->copyWith({.likeActionLoading = event.action}));

    const auto repository = m_repository;
    const DataState<LikeInfo> answer = co_await repository->likePost(event.postId, event.action);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (answer.isSuccess() && current->details) {
        const PostDetailsViewState::Record record = current->details;
        record->likeInfo = answer.data;
        record->userRate = event.action;
        emitView(current->copyWith({.details = record, .clearLikeActionLoading = true}));
    } else {
        emitView(current->copyWith({.clearLikeActionLoading = true}));
        emitEffect(BlocEffect::message(answer.message, true));
    }
}

BlocTask<> PostDetailsBloc::on(ToggleWatchlistEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->isWatchlistLoading || !before->details)
        co_return;
    const bool wasIn = before->details->isInWatchlist;
    emitView(before->copyWith({.isWatchlistLoading = true}));

    const auto repository = m_repository;
    const QString action = wasIn ? QStringLiteral("remove") : QStringLiteral("add");
    const DataState<> answer = co_await repository->updateWatchList(event.postId, action);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (answer.isSuccess() && current->details) {
        const PostDetailsViewState::Record record = current->details;
        record->isInWatchlist = !wasIn;
        emitView(current->copyWith({.details = record, .isWatchlistLoading = false}));
    } else {
        emitView(current->copyWith({.isWatchlistLoading = false}));
        emitEffect(BlocEffect::message(answer.message, true));
    }
}

BlocTask<> PostDetailsBloc::on(SaveWatchStatusEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->isWatchStatusLoading || !before->details)
        co_return;
    emitView(before->copyWith({.isWatchStatusLoading = true}));

    const auto repository = m_repository;
    const DataState<> answer =
        co_await repository->saveWatchStatus(event.postId, event.watchStatus, event.season, event.episode);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (answer.isSuccess() && current->details) {
        const PostDetailsViewState::Record record = current->details;
        record->watchStatus = event.watchStatus;
        record->watchSeasonId = event.season;
        record->watchEpisodeId = event.episode;
        emitView(current->copyWith({.details = record, .isWatchStatusLoading = false}));
        emitEffect(BlocEffect::done(QStringLiteral("وضعیت تماشا ذخیره شد")));
    } else {
        emitView(current->copyWith({.isWatchStatusLoading = false}));
        emitEffect(BlocEffect::message(answer.message, true));
    }
}

BlocTask<> PostDetailsBloc::on(RefreshContinueWatchEvent event)
{
    if (!view())
        co_return;
    const auto repository = m_repository;
    const DbResult<std::optional<WatchData>> answer = co_await repository->getLatestWatchData(event.postId);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    // A row replaces the held one; without a row the held one stays (it may be the optimistic row
    // set when a source was chosen).
    const std::optional<WatchData> row = rowOf(answer);
    emitView(current->copyWith({.continueWatchData = row, .clearContinueWatchData = !row && !current->continueWatchData}));
}

void PostDetailsBloc::on(SetContinueWatchEvent event)
{
    if (const PostDetailsViewState *current = view())
        emitView(current->copyWith({.continueWatchData = event.data}));
}

BlocTask<> PostDetailsBloc::on(ReloadPostDetailsEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->isDetailsLoading || before->details)
        co_return;
    emitView(before->copyWith({.isDetailsLoading = true, .clearDetailsError = true}));

    const auto repository = m_repository;
    const DataState<PostDetails> answer = co_await repository->getPostDetails(event.postId);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (answer.isSuccess() && answer.data) {
        emitView(current->copyWith({.details = std::make_shared<PostDetails>(*answer.data), .isDetailsLoading = false}));
    } else if (answer.isSuccess()) {
        emitView(current->copyWith({.isDetailsLoading = false}));
    } else {
        emitView(current->copyWith({.isDetailsLoading = false, .detailsError = answer.message}));
    }
}

BlocTask<> PostDetailsBloc::on(RetryCommentsEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || !before->commentsError || before->isCommentsLoading || before->isLoadingMoreComments)
        co_return;
    if (before->commentsPage > 0) {
        // A further page failed: ask for it again as the section's "بیشتر" would.
        emitView(before->copyWith({.hasMoreComments = true, .clearCommentsError = true}));
        add(LoadMoreCommentsEvent{event.postId});
        co_return;
    }
    emitView(before->copyWith({.isCommentsLoading = true, .clearCommentsError = true}));

    const auto repository = m_repository;
    const DataState<QList<Comment>> answer = co_await repository->getComments(event.postId, 1);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    if (answer.isSuccess()) {
        const QList<Comment> list = answer.data.value_or(QList<Comment>());
        emitView(current->copyWith(
            {.comments = list, .commentsPage = 1, .hasMoreComments = !list.isEmpty(), .isCommentsLoading = false}));
    } else {
        emitView(current->copyWith({.isCommentsLoading = false, .commentsError = answer.message}));
    }
}
