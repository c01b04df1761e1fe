#pragma once

#include "data/local/database/model/watch_data.h"
#include "data/remote/model/videos/post.h"

#include <QString>

#include <variant>

struct LoadPostDetailsEvent
{
    Post post;
};
struct LoadMoreCommentsEvent
{
    qint64 postId = 0;
};
struct SubmitCommentEvent
{
    qint64 postId = 0;
    QString content;
};
struct LikePostEvent
{
    qint64 postId = 0;
    QString action; // "like" or "dislike"
};
struct ToggleWatchlistEvent
{
    qint64 postId = 0;
};
struct SaveWatchStatusEvent
{
    qint64 postId = 0;
    QString watchStatus;
    int season = 0;
    int episode = 0;
};
struct RefreshContinueWatchEvent
{
    qint64 postId = 0;
};
struct SetContinueWatchEvent
{
    WatchData data;
};
// Asks again for what failed to load: the title record, or the comments (the first page when none
// is held, else the next one).
struct ReloadPostDetailsEvent
{
    qint64 postId = 0;
};
struct RetryCommentsEvent
{
    qint64 postId = 0;
};

using PostDetailsEvent = std::variant<LoadPostDetailsEvent, LoadMoreCommentsEvent, SubmitCommentEvent, LikePostEvent,
                                      ToggleWatchlistEvent, SaveWatchStatusEvent, RefreshContinueWatchEvent,
                                      SetContinueWatchEvent, ReloadPostDetailsEvent, RetryCommentsEvent>;
