#pragma once

#include "core/bloc.h"
#include "screen/post_details/bloc/post_details_event.h"
#include "screen/post_details/bloc/post_details_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class TempDb;
class VideoRepository;

// The state holder of one title page: the title record, the comment pages, commenting, voting, the
// watch list, the watch status and the continue-watching row. Made by the "/post-details" route,
// which adds LoadPostDetailsEvent at once, and closed with the page. Each working flag is set before
// its request, so a second event of the same kind that arrives meanwhile is ignored.
//
// Effects: a refused vote, watch-list change, comment or watch status is a failure message, told once
// even with the same text. An accepted comment is a Done without text (the composer may clear its
// text then, and only then); a saved watch status is a Done with its confirmation (the watch-status
// dialog closes on it).
class PostDetailsBloc : public Bloc<PostDetailsState, PostDetailsEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

    Q_PROPERTY(PostDetailsState state READ state NOTIFY stateChanged)

public:
    PostDetailsBloc(std::shared_ptr<VideoRepository> repository, std::shared_ptr<TempDb> tempDb,
                    QObject *parent = nullptr);

    // The handlers; add() starts them. Public so that a test can wait for one to end.
    BlocTask<> on(LoadPostDetailsEvent event);
    BlocTask<> on(LoadMoreCommentsEvent event);
    BlocTask<> on(SubmitCommentEvent event);
    BlocTask<> on(LikePostEvent event);
    BlocTask<> on(ToggleWatchlistEvent event);
    BlocTask<> on(SaveWatchStatusEvent event);
    BlocTask<> on(RefreshContinueWatchEvent event);
    void on(SetContinueWatchEvent event);
    BlocTask<> on(ReloadPostDetailsEvent event);
    BlocTask<> on(RetryCommentsEvent event);

    // For the views; each sends the page's own title id.
    Q_INVOKABLE void loadMoreComments();
    Q_INVOKABLE void submitComment(const QString &content);
    Q_INVOKABLE void likePost(const QString &action);
    Q_INVOKABLE void toggleWatchlist();
    Q_INVOKABLE void saveWatchStatus(const QString &watchStatus, int season, int episode);
    Q_INVOKABLE void refreshContinueWatch();
    Q_INVOKABLE void reloadDetails();
    Q_INVOKABLE void retryComments();

    qint64 postId() const;

protected:
    void dispatch(PostDetailsEvent event) override;

private:
    const PostDetailsViewState *view() const { return state().view ? &*state().view : nullptr; }
    void emitView(PostDetailsViewState next) { emitState(PostDetailsState::of(std::move(next))); }

    std::shared_ptr<VideoRepository> m_repository;
    std::shared_ptr<TempDb> m_tempDb;
};
