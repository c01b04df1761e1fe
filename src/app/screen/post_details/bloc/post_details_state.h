#pragma once

#include "data/local/database/model/watch_data.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"
#include "data/remote/model/videos/taxonomy.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class TempDb;

// What one title page shows. The loaded record is shared between the states: the vote, watch-list
// and watch-status handlers change it in place once the service confirmed, then emit a new state
// holding the same record so that the views redraw.
struct PostDetailsViewState
{
    Q_GADGET
    QML_VALUE_TYPE(postDetailsViewState)
    Q_PROPERTY(Post post READ postValue)
    Q_PROPERTY(bool hasDetails READ hasDetails)
    Q_PROPERTY(PostDetails details READ detailsValue)
    Q_PROPERTY(bool isDetailsLoading MEMBER isDetailsLoading)
    Q_PROPERTY(QString detailsError READ detailsErrorText)
    Q_PROPERTY(QList<Comment> comments MEMBER comments)
    Q_PROPERTY(int commentsPage MEMBER commentsPage)
    Q_PROPERTY(bool hasMoreComments MEMBER hasMoreComments)
    Q_PROPERTY(bool isCommentsLoading MEMBER isCommentsLoading)
    // Why the comments could not be loaded (the first page, or a further one); empty when they
    // could. The section then offers to try again instead of saying there are none.
    Q_PROPERTY(QString commentsError READ commentsErrorText)
    Q_PROPERTY(bool isLoadingMoreComments MEMBER isLoadingMoreComments)
    Q_PROPERTY(bool isSubmittingComment MEMBER isSubmittingComment)
    Q_PROPERTY(QString likeActionLoading READ likeActionLoadingText)
    Q_PROPERTY(bool isWatchlistLoading MEMBER isWatchlistLoading)
    Q_PROPERTY(bool isWatchStatusLoading MEMBER isWatchStatusLoading)
    Q_PROPERTY(bool hasContinueWatchData READ hasContinueWatchData)
    // The primary action resumes the held row ("ادامه تماشا") rather than opening the chooser.
    Q_PROPERTY(bool canContinueWatch READ canContinueWatch)
    // What the page draws, from the record once loaded, else from the entry it was opened with.
    Q_PROPERTY(QString heroUrl READ heroUrl)
    Q_PROPERTY(QString posterUrl READ posterUrl)
    Q_PROPERTY(QString mainTitle READ mainTitle)
    Q_PROPERTY(QString subTitle READ subTitle)
    Q_PROPERTY(QString imdbRate READ imdbRate)
    Q_PROPERTY(int imdbVotes READ imdbVotes)
    Q_PROPERTY(QString runningTime READ runningTime)
    Q_PROPERTY(QString summary READ summary)
    Q_PROPERTY(bool hasDubbed READ hasDubbed)
    Q_PROPERTY(bool hasSubtitle READ hasSubtitle)
    Q_PROPERTY(bool isSeries READ isSeries)
    Q_PROPERTY(bool isInWatchlist READ isInWatchlist)
    // Up to four of the title's genres that the catalogue knows (id and name).
    Q_PROPERTY(QList<Genre> genres READ genres)

public:
    using Record = std::shared_ptr<PostDetails>;

    Post post;
    Record details;
    bool isDetailsLoading = false;
    std::optional<QString> detailsError;
    QList<Comment> comments;
    int commentsPage = 0;
    bool hasMoreComments = false;
    bool isCommentsLoading = false;
    std::optional<QString> commentsError;
    bool isLoadingMoreComments = false;
    bool isSubmittingComment = false;
    std::optional<QString> likeActionLoading; // "like" or "dislike" while a vote is in flight
    bool isWatchlistLoading = false;
    bool isWatchStatusLoading = false;
    std::optional<WatchData> continueWatchData;
    // Where the genre names come from, read each time they are asked for; without it none are known.
    std::shared_ptr<const TempDb> tempDb;

    // The first state of a page opened with `entry`: both loads running, nothing loaded.
    static PostDetailsViewState opened(Post entry, std::shared_ptr<const TempDb> tempDb);

    Post postValue() const { return post; }
    bool hasDetails() const { return bool(details); }
    PostDetails detailsValue() const { return details ? *details : PostDetails{}; }
    QString detailsErrorText() const { return detailsError.value_or(QString()); }
    QString commentsErrorText() const { return commentsError.value_or(QString()); }
    QString likeActionLoadingText() const { return likeActionLoading.value_or(QString()); }
    bool hasContinueWatchData() const { return continueWatchData.has_value(); }
    bool isSeries() const { return details && details->isSeries(); }
    bool canContinueWatch() const;
    QString heroUrl() const;
    QString posterUrl() const;
    QString mainTitle() const;
    QString subTitle() const;
    QString imdbRate() const { return details ? details->imdbRate : post.imdbRate; }
    int imdbVotes() const { return details ? details->imdbVotes : 0; }
    QString runningTime() const { return details ? details->getTime() : QString(); }
    QString summary() const { return details ? details->summary : QString(); }
    bool hasDubbed() const { return details ? details->hasDubbed : post.hasDubbed; }
    bool hasSubtitle() const { return details ? details->hasSubtitle : true; }
    bool isInWatchlist() const { return details && details->isInWatchlist; }
    QList<Genre> genres() const;
};

// The page's state: initial until the load handler makes the first view state, a view state after.
struct PostDetailsState
{
    Q_GADGET
    QML_VALUE_TYPE(postDetailsState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isView READ isView)
    Q_PROPERTY(PostDetailsViewState view READ viewValue)

public:
    std::optional<PostDetailsViewState> view;

    static PostDetailsState initial() { return {}; }
    static PostDetailsState of(PostDetailsViewState state) { return {std::move(state)}; }

    bool isInitial() const { return !view.has_value(); }
    bool isView() const { return view.has_value(); }
    PostDetailsViewState viewValue() const { return view.value_or(PostDetailsViewState{}); }
};
