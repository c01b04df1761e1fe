/*
 * Turns each page event into state changes for one title page. The invokable wrappers put the
 * page's own id on an event and hand it to add(), and dispatch routes the variant to the matching
 * on() handler. Each handler reads the current view, emits a working state, awaits the repository,
 * then reads the view again before emitting the result. Other handlers may emit while one is
 * suspended, so results are built on the view read after the await, except the first details
 * answer, which is built on the opened state. Apart from the load handler, every handler returns
 * at once while no view exists.
 */
#include "screen/post_details/bloc/post_details_bloc.h"

#include "repository/video_repository.h"

#include <QQmlEngine>
#include <QSet>

Q_LOGGING_CATEGORY(lcPostDetails, "zelmora.post_details")

namespace {

// The details' answer on a view: the record, or the failure the page shows with a retry.
void takeDetails(PostDetailsViewState &view, const DataState<PostDetails> &answer)
{
    // The loading flag clears on any answer. A success without data, or an answer that is neither
    // success nor error, leaves both details and detailsError as they were.
    view.isDetailsLoading = false;
    if (answer.isSuccess() && answer.data)
        view.details = std::make_shared<PostDetails>(*answer.data);
    else if (answer.isError())
        view.detailsError = answer.message;
}

std::optional<WatchData> rowOf(const DbResult<std::optional<WatchData>> &result)
{
    // A database that cannot answer counts as one without a row.
    return result.ok() ? result.value() : std::nullopt;
}

} // namespace

// Starts from the initial state, which has no view. The temp database is kept here only to be
// passed into the opened view state.
PostDetailsBloc::PostDetailsBloc(std::shared_ptr<VideoRepository> repository, std::shared_ptr<TempDb> tempDb,
                                 QObject *parent)
    : Bloc(PostDetailsState::initial(), lcPostDetails(), parent), m_repository(std::move(repository)),
      m_tempDb(std::move(tempDb))
{
}

void PostDetailsBloc::dispatch(PostDetailsEvent event)
{
    // Moves the held alternative into the on() overload for its type.
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

qint64 PostDetailsBloc::postId() const
{
    // It is 0 before the first view state, so a wrapper called then sends id 0, and its handler
    // drops the event because there is no view.
    return view() ? view()->post.id : 0;
}

// Each wrapper reads the id when it is called, not when the handler runs.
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
    // The shared pointer is copied into the coroutine frame, so the repository stays alive across
    // the suspensions below.
    const auto repository = m_repository;
    const PostDetailsViewState opened = PostDetailsViewState::opened(event.post, m_tempDb);
    // The first view has both loading flags on, no record and no comments.
    emitView(opened);

    // All three start before any is awaited; the answers are taken in this order whatever order
    // they arrive in.
    const qint64 id = event.post.id;
    auto detailsCall = repository->getPostDetails(id);
    auto commentsCall = repository->getComments(id, 1);
    auto watchCall = repository->getLatestWatchData(id);

    const DataState<PostDetails> details = co_await std::move(detailsCall);
    // Built on the first state, not on what other handlers emitted meanwhile.
    PostDetailsViewState loaded = opened;
    takeDetails(loaded, details);
    emitView(std::move(loaded));

    // Taken on whatever view is current. Unlike the refresh handler, this replaces the held row
    // even with none, including when the database cannot answer.
    const DbResult<std::optional<WatchData>> watch = co_await std::move(watchCall);
    if (const PostDetailsViewState *current = view()) {
        PostDetailsViewState next = *current;
        next.continueWatchData = rowOf(watch);
        emitView(std::move(next));
    }

    const DataState<QList<Comment>> comments = co_await std::move(commentsCall);
    if (const PostDetailsViewState *current = view()) {
        PostDetailsViewState next = *current;
        next.isCommentsLoading = false;
        // A non-empty first page counts as "more may follow". For example, 10 comments give
        // commentsPage 1 and hasMoreComments true, and only an empty page 1 gives false.
        if (comments.isSuccess()) {
            next.comments = comments.data.value_or(QList<Comment>());
            next.commentsPage = 1;
            next.hasMoreComments = !next.comments.isEmpty();
            next.commentsError.reset();
        } else {
            // Told apart from a title without comments: the section offers to try again.
            next.comments.clear();
            // A commentsPage of 0 together with an error marks a failed first page, so
            // RetryComments reloads page 1 instead of asking for the next.
            next.commentsPage = 0;
            next.hasMoreComments = false;
            next.commentsError = comments.message;
        }
        emitView(std::move(next));
    }
}

BlocTask<> PostDetailsBloc::on(LoadMoreCommentsEvent event)
{
    const PostDetailsViewState *before = view();
    // Skipped while the first page or another further page is loading, and once paging has ended.
    if (!before || before->isCommentsLoading || before->isLoadingMoreComments || !before->hasMoreComments)
        co_return;
    // The page counter is read before the request, and page + 1 is asked for: after the first load
    // that is page 2.
    const int page = before->commentsPage;
    PostDetailsViewState loading = *before;
    loading.isLoadingMoreComments = true;
    loading.commentsError.reset();
    emitView(std::move(loading));

    const auto repository = m_repository;
    const DataState<QList<Comment>> answer = co_await repository->getComments(event.postId, page + 1);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    next.isLoadingMoreComments = false;
    if (answer.isError()) {
        // The loaded comments stay; the section tells the failure and offers the page again.
        next.hasMoreComments = false;
        next.commentsError = answer.message;
        emitView(std::move(next));
        co_return;
    }
    const QList<Comment> fresh = answer.data.value_or(QList<Comment>());
    if (fresh.isEmpty()) {
        // An empty page ends paging without moving the counter.
        next.hasMoreComments = false;
        emitView(std::move(next));
        co_return;
    }
    // Comments whose id is already held are skipped. The set is not updated inside the loop, so an
    // id that repeats within the fresh page itself is appended twice.
    QSet<int> known;
    for (const Comment &comment : current->comments)
        known.insert(comment.id);
    for (const Comment &comment : fresh) {
        if (!known.contains(comment.id))
            next.comments.append(comment);
    }
    // The counter advances even when every fresh comment was already held.
    next.commentsPage = page + 1;
    next.hasMoreComments = true;
    emitView(std::move(next));
}

BlocTask<> PostDetailsBloc::on(SubmitCommentEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before)
        co_return;
    PostDetailsViewState sending = *before;
    sending.isSubmittingComment = true;
    emitView(std::move(sending));

    const auto repository = m_repository;
    const DataState<> sent = co_await repository->addComment(event.postId, event.content);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    // On failure only the flag clears and a message is told. No Done is emitted, so the composer
    // keeps its text.
    if (sent.isError()) {
        PostDetailsViewState next = *current;
        next.isSubmittingComment = false;
        emitView(std::move(next));
        emitEffect(BlocEffect::message(sent.message, true));
        co_return;
    }
    // Accepted: the composer may let go of the text now, whatever the reload below brings.
    emitEffect(BlocEffect::done());

    // The first page is fetched again so the accepted comment shows. If that reload fails, the
    // held comments stay but paging is still reset below.
    const DataState<QList<Comment>> firstPage = co_await repository->getComments(event.postId, 1);
    current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    if (firstPage.isSuccess() && firstPage.data) {
        next.comments = *firstPage.data;
        next.commentsError.reset();
    }
    // Paging restarts at page 1 either way, so a later "more" asks for page 2 even if further
    // pages had been loaded before.
    next.commentsPage = 1;
    next.hasMoreComments = !next.comments.isEmpty();
    next.isSubmittingComment = false;
    emitView(std::move(next));
}

BlocTask<> PostDetailsBloc::on(LikePostEvent event)
{
    const PostDetailsViewState *before = view();
    // No vote is sent while another is in flight or before the record has loaded.
    if (!before || before->likeActionLoading || !before->details)
        co_return;
    PostDetailsViewState voting = *before;
    // Holds which action is in flight, so the view can mark that one button.
    voting.likeActionLoading = event.action;
    emitView(std::move(voting));

    const auto repository = m_repository;
    const DataState<LikeInfo> answer = co_await repository->likePost(event.postId, event.action);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    next.likeActionLoading.reset();
    if (answer.isSuccess() && current->details) {
        // The vote went through; an answer without the new counts keeps the ones shown rather
        // than dropping them to nothing.
        if (answer.data)
            next.details->likeInfo = answer.data;
        // userRate takes the sent action even when the answer brought no new counts.
        next.details->userRate = event.action;
        emitView(std::move(next));
    } else {
        // The flag clears in the emitted state before the failure message is told.
        emitView(std::move(next));
        emitEffect(BlocEffect::message(answer.message, true));
    }
}

BlocTask<> PostDetailsBloc::on(ToggleWatchlistEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->isWatchlistLoading || !before->details)
        co_return;
    // The action is chosen from this value, and the result flips this same value. For example,
    // wasIn true sends "remove" and on success sets isInWatchlist to false, whatever the record
    // held meanwhile.
    const bool wasIn = before->details->isInWatchlist;
    PostDetailsViewState sending = *before;
    sending.isWatchlistLoading = true;
    emitView(std::move(sending));

    const auto repository = m_repository;
    const QString action = wasIn ? QStringLiteral("remove") : QStringLiteral("add");
    const DataState<> answer = co_await repository->updateWatchList(event.postId, action);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    next.isWatchlistLoading = false;
    if (answer.isSuccess() && current->details) {
        next.details->isInWatchlist = !wasIn;
        emitView(std::move(next));
    } else {
        emitView(std::move(next));
        emitEffect(BlocEffect::message(answer.message, true));
    }
}

BlocTask<> PostDetailsBloc::on(SaveWatchStatusEvent event)
{
    const PostDetailsViewState *before = view();
    if (!before || before->isWatchStatusLoading || !before->details)
        co_return;
    PostDetailsViewState saving = *before;
    saving.isWatchStatusLoading = true;
    emitView(std::move(saving));

    const auto repository = m_repository;
    const DataState<> answer =
        co_await repository->saveWatchStatus(event.postId, event.watchStatus, event.season, event.episode);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    next.isWatchStatusLoading = false;
    if (answer.isSuccess() && current->details) {
        // The record takes the saved status, season and episode only after the service confirmed
        // them.
        next.details->watchStatus = event.watchStatus;
        next.details->watchSeasonId = event.season;
        next.details->watchEpisodeId = event.episode;
        emitView(std::move(next));
        emitEffect(BlocEffect::done(QStringLiteral("وضعیت تماشا ذخیره شد")));
    } else {
        emitView(std::move(next));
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
    PostDetailsViewState next = *current;
    // When the database has no row or cannot answer, rowOf gives none and the held row stays. The
    // state is emitted even then.
    if (std::optional<WatchData> row = rowOf(answer))
        next.continueWatchData = std::move(row);
    emitView(std::move(next));
}

// Nothing is awaited, so the row is held as soon as the event is handled. The row is dropped if no
// view exists yet.
void PostDetailsBloc::on(SetContinueWatchEvent event)
{
    if (const PostDetailsViewState *current = view()) {
        PostDetailsViewState next = *current;
        next.continueWatchData = std::move(event.data);
        emitView(std::move(next));
    }
}

BlocTask<> PostDetailsBloc::on(ReloadPostDetailsEvent event)
{
    const PostDetailsViewState *before = view();
    // Acts only while no record is held and none is loading. This makes it a retry after a failed
    // first load, not a refresh of a loaded record.
    if (!before || before->isDetailsLoading || before->details)
        co_return;
    PostDetailsViewState loading = *before;
    loading.isDetailsLoading = true;
    // The old failure is cleared so the page shows loading instead of the error.
    loading.detailsError.reset();
    emitView(std::move(loading));

    const auto repository = m_repository;
    const DataState<PostDetails> answer = co_await repository->getPostDetails(event.postId);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    takeDetails(next, answer);
    emitView(std::move(next));
}

BlocTask<> PostDetailsBloc::on(RetryCommentsEvent event)
{
    const PostDetailsViewState *before = view();
    // Needs a failure to retry, and no comment load may be running.
    if (!before || !before->commentsError || before->isCommentsLoading || before->isLoadingMoreComments)
        co_return;
    PostDetailsViewState retrying = *before;
    retrying.commentsError.reset();
    // A page above 0 means page 1 had loaded and a later page failed. hasMoreComments is turned
    // back on because LoadMoreComments refuses to run without it.
    if (before->commentsPage > 0) {
        // A further page failed: ask for it again as the section's "بیشتر" would.
        retrying.hasMoreComments = true;
        emitView(std::move(retrying));
        // The event is added after the retry view is emitted, so its guard sees hasMoreComments
        // true and the unchanged page counter.
        add(LoadMoreCommentsEvent{event.postId});
        co_return;
    }
    retrying.isCommentsLoading = true;
    emitView(std::move(retrying));

    const auto repository = m_repository;
    const DataState<QList<Comment>> answer = co_await repository->getComments(event.postId, 1);
    const PostDetailsViewState *current = view();
    if (!current)
        co_return;
    PostDetailsViewState next = *current;
    next.isCommentsLoading = false;
    if (answer.isSuccess()) {
        next.comments = answer.data.value_or(QList<Comment>());
        next.commentsPage = 1;
        next.hasMoreComments = !next.comments.isEmpty();
    } else {
        // On failure the error is set again and commentsPage stays 0, so another retry takes this
        // same path.
        next.commentsError = answer.message;
    }
    emitView(std::move(next));
}
