/*
 * Declares the advanced search's filter set and the catalogue service's coroutine calls, each
 * resolving to an ApiResponse of the parsed type, or std::monostate when the answer is discarded.
 * The filters travel by value into search() and become its query.
 */
#pragma once

#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/like_info.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"
#include "utils/cancel_token.h"

#include <QList>
#include <QString>

#include <memory>
#include <variant>

// The advanced search's filters; empty texts and zeros are sent as they are.
struct AdvancedSearchFilters
{
    // The filter fields' defaults, empty texts and zeros, are exactly what an unfiltered search
    // sends.
    QString type;
    int genreId = 0;
    // A double, unlike the int imdb of the archive calls, so a fractional rating keeps its
    // fraction.
    double imdb = 0;
    QString orderBy;
    int country = 0;
    int language = 0;
    QString ageRate;
    QString actor;
    QString director;
    // Sent as "on" when true and as an empty value when false.
    bool isDubbed = false;
    // The year range goes out as "0" when left at the default.
    int yearFrom = 0;
    int yearTo = 0;
};

// The catalogue, title, comment, collection and play-status endpoints.
class VideoApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<HomeSectionList>> getHomeSections() const;
    // Here imdb is an int and is sent as whole-number text.
    QCoro::Task<ApiResponse<QList<Post>>> getPostWithTaxonomy(QString taxonomy, qint64 termId, int genreId,
                                                              QString type, QString orderBy, int imdb,
                                                              int page) const;
    // The text flags are passed through as given, unlike the bool isDubbed of the search filters.
    QCoro::Task<ApiResponse<QList<Post>>> getPosts(QString archiveType, int genreId, int imdb, QString orderBy,
                                                   QString broadcastStatus, QString dlboxType, QString isDubbed,
                                                   QString free, QString miniSerial, int page) const;
    QCoro::Task<ApiResponse<QList<Post>>> getTop250Movies() const;
    QCoro::Task<ApiResponse<QList<Post>>> getTop250Series() const;
    // The cancel token is the only one taken by any call here; leaving out the filters sends every
    // one of them at its default.
    QCoro::Task<ApiResponse<QList<Post>>> search(QString text, std::shared_ptr<CancelToken> cancelToken, int page,
                                                 AdvancedSearchFilters filters = {}) const;
    QCoro::Task<ApiResponse<PostDetails>> getPostDetails(qint64 postId) const;
    QCoro::Task<ApiResponse<QList<Comment>>> getComments(qint64 postId, int page) const;
    QCoro::Task<ApiResponse<std::monostate>> addComment(qint64 postId, QString text) const;
    // action: "like" or "dislike".
    QCoro::Task<ApiResponse<LikeInfo>> likePost(qint64 postId, QString action) const;
    // action: "add" or "remove".
    QCoro::Task<ApiResponse<std::monostate>> updateWatchList(qint64 postId, QString action) const;
    QCoro::Task<ApiResponse<QList<Post>>> getWatchList(int page) const;
    QCoro::Task<ApiResponse<std::monostate>> saveWatchStatus(qint64 postId, QString status, int season,
                                                             int episode) const;
    QCoro::Task<ApiResponse<QList<PlayStatus>>> getRecentlyViewed(int page) const;
    // Entry 0 stands for the whole history.
    QCoro::Task<ApiResponse<std::monostate>> deleteRecentlyViewed(qint64 entryId) const;
    QCoro::Task<ApiResponse<QList<Post>>> getListPosts(qint64 listId, int page) const;
    // Season and episode go out as given; times are whole seconds.
    QCoro::Task<ApiResponse<std::monostate>> savePlayStatus(qint64 postId, qint64 season, qint64 episode,
                                                            qint64 currentTime, qint64 duration) const;
};
