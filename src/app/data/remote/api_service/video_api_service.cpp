/*
 * Maps each catalogue, title, comment, collection and play-status call onto one request of the
 * base service: a path built from fixed text and pathSegment() pieces, optional query or form
 * fields, and a reader that turns the JSON result into the returned type. Reads go through get();
 * writes go through post() or del() with ignoreResult, so they yield std::monostate. The helpers
 * in the anonymous namespace keep the readers and query builders short. Every method is a
 * coroutine that awaits one request and returns its ApiResponse unchanged.
 */
#include "data/remote/api_service/video_api_service.h"

#include "data/remote/api_service/path_segment.h"
#include "data/remote/model/json_reader.h"

namespace {

// Turns ids, pages and integer filters into query or form text. An int argument widens to qint64,
// so 0 becomes "0" and negatives keep their sign.
QString number(qint64 value) { return QString::number(value); }

// Builds a reader for list results. The reader hands the JSON and the key name to
// json_reader::arrayOf<R>.
template<typename R>
auto listOf(const char *what)
{
    // The pointer is captured, not a copy of the text, so only string literals, which live for the
    // whole run, are fit to pass.
    return [what](const nlohmann::json &json) { return json_reader::arrayOf<R>(json, what); };
}

// Named readers for results parsed by the model types' own factories; the home sections' reader
// returns the whole HomeSectionList.
HomeSectionList readHomeSections(const nlohmann::json &json) { return HomeSection::createFromJson(json); }
PostDetails readPostDetails(const nlohmann::json &json) { return PostDetails::fromJson(json); }
LikeInfo readLikeInfo(const nlohmann::json &json) { return LikeInfo::fromJson(json); }

// The query of the paged lists that take nothing but a page: page 2 gives page=2.
QueryParameters pageOnly(int page) { return {{QStringLiteral("page"), number(page)}}; }

} // namespace

QCoro::Task<ApiResponse<HomeSectionList>> VideoApiService::getHomeSections() const
{
    const auto response = co_await get(QStringLiteral("/home/sections"), readHomeSections);
    co_return response;
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getPostWithTaxonomy(QString taxonomy, qint64 termId,
                                                                           int genreId, QString type,
                                                                           QString orderBy, int imdb,
                                                                           int page) const
{
    // The taxonomy text and the term id each go through pathSegment() before joining, giving
    // /archive/<taxonomy>/<termId>.
    const QString path = QStringLiteral("/archive/") + pathSegment(taxonomy) + QLatin1Char('/') + pathSegment(termId);
    // Every filter is sent even when unset: genre and imdb 0 go out as "0", and empty texts as
    // empty values.
    QueryParameters query{{QStringLiteral("genre"), number(genreId)},
                          {QStringLiteral("type"), type},
                          {QStringLiteral("order_by"), orderBy},
                          {QStringLiteral("imdb"), number(imdb)},
                          {QStringLiteral("page"), number(page)}};
    const auto response = co_await get(path, listOf<Post>("posts"), std::move(query));
    co_return response;
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getPosts(QString archiveType, int genreId, int imdb,
                                                                QString orderBy, QString broadcastStatus,
                                                                QString dlboxType, QString isDubbed, QString free,
                                                                QString miniSerial, int page) const
{
    // Nine keys, each sent as given. The text filters (broadcast status, box type, dubbing, free,
    // mini-serial) pass through unchanged, so the caller supplies their exact text.
    QueryParameters query{{QStringLiteral("genre"), number(genreId)},
                          {QStringLiteral("imdb"), number(imdb)},
                          {QStringLiteral("order_by"), orderBy},
                          {QStringLiteral("broadcast_status"), broadcastStatus},
                          {QStringLiteral("dlbox_type"), dlboxType},
                          {QStringLiteral("mini_serial"), miniSerial},
                          {QStringLiteral("free"), free},
                          {QStringLiteral("is_dubbed"), isDubbed},
                          {QStringLiteral("page"), number(page)}};
    // The archive type is the only segment after /archive/; the rest of the selection travels in
    // the query.
    const auto response =
        co_await get(QStringLiteral("/archive/") + pathSegment(archiveType), listOf<Post>("posts"), std::move(query));
    co_return response;
}

// No page or filter is sent; the result is read from "posts" like the other lists.
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getTop250Movies() const
{
    const auto response = co_await get(QStringLiteral("/top-250-movies"), listOf<Post>("posts"));
    co_return response;
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getTop250Series() const
{
    const auto response = co_await get(QStringLiteral("/top-250-series"), listOf<Post>("posts"));
    co_return response;
}

// The rating is a double and goes through QString::number directly rather than number(), which
// takes qint64 and would drop the fraction: 7.5 stays "7.5". is_dubbed is "on" only when set and
// empty otherwise, and network is always "0".
QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::search(QString text, std::shared_ptr<CancelToken> cancelToken,
                                                              int page, AdvancedSearchFilters filters) const
{
    // All fifteen keys always go out, in this order, empty or 0 included.
    QueryParameters query{{QStringLiteral("s"), text},
                          {QStringLiteral("type"), filters.type},
                          {QStringLiteral("genre_id"), number(filters.genreId)},
                          {QStringLiteral("imdb"), QString::number(filters.imdb)},
                          {QStringLiteral("orderby"), filters.orderBy},
                          {QStringLiteral("country"), number(filters.country)},
                          {QStringLiteral("language"), number(filters.language)},
                          {QStringLiteral("age_rate"), filters.ageRate},
                          {QStringLiteral("network"), QStringLiteral("0")},
                          {QStringLiteral("actor"), filters.actor},
                          {QStringLiteral("director"), filters.director},
                          {QStringLiteral("is_dubbed"), filters.isDubbed ? QStringLiteral("on") : QString()},
                          {QStringLiteral("year_from"), number(filters.yearFrom)},
                          {QStringLiteral("year_to"), number(filters.yearTo)},
                          {QStringLiteral("page"), number(page)}};
    // Only search hands a cancel token to get(); what cancelling does to the awaiting task is up
    // to the base service.
    const auto response = co_await get(QStringLiteral("/advanced_search"), listOf<Post>("posts"), std::move(query),
                                       std::move(cancelToken));
    co_return response;
}

QCoro::Task<ApiResponse<PostDetails>> VideoApiService::getPostDetails(qint64 postId) const
{
    const auto response = co_await get(QStringLiteral("/post/") + pathSegment(postId), readPostDetails);
    co_return response;
}

QCoro::Task<ApiResponse<QList<Comment>>> VideoApiService::getComments(qint64 postId, int page) const
{
    // Comments come under the "comments" key, not "posts".
    const auto response = co_await get(QStringLiteral("/post/") + pathSegment(postId) + QStringLiteral("/comments"),
                                       listOf<Comment>("comments"), pageOnly(page));
    co_return response;
}

QCoro::Task<ApiResponse<std::monostate>> VideoApiService::addComment(qint64 postId, QString text) const
{
    // The spoiler flag and comment_id always go out as "0"; only the text varies.
    FormData form{{QStringLiteral("comment"), text},
                  {QStringLiteral("spoil_comment"), QStringLiteral("0")},
                  {QStringLiteral("comment_id"), QStringLiteral("0")}};
    const auto response = co_await post(QStringLiteral("/comment/") + pathSegment(postId) + QStringLiteral("/add"),
                                        ignoreResult, std::move(form));
    co_return response;
}

QCoro::Task<ApiResponse<LikeInfo>> VideoApiService::likePost(qint64 postId, QString action) const
{
    // The action becomes the last path segment; the answer is read as the post's new like
    // information.
    const QString path =
        QStringLiteral("/like_dislike/post/") + pathSegment(postId) + QLatin1Char('/') + pathSegment(action);
    const auto response = co_await get(path, readLikeInfo);
    co_return response;
}

QCoro::Task<ApiResponse<std::monostate>> VideoApiService::updateWatchList(qint64 postId, QString action) const
{
    const QString path = QStringLiteral("/watchlist/") + pathSegment(postId) + QLatin1Char('/') + pathSegment(action);
    // A POST with no form; the post id and action are carried only by the path.
    const auto response = co_await post(path, ignoreResult);
    co_return response;
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getWatchList(int page) const
{
    const auto response = co_await get(QStringLiteral("/watchlist/list"), listOf<Post>("posts"), pageOnly(page));
    co_return response;
}

QCoro::Task<ApiResponse<std::monostate>> VideoApiService::saveWatchStatus(qint64 postId, QString status, int season,
                                                                          int episode) const
{
    // Season and episode are sent as numbers, so 0 goes out as "0".
    FormData form{{QStringLiteral("watch_status"), status},
                  {QStringLiteral("season_id"), number(season)},
                  {QStringLiteral("episode_id"), number(episode)}};
    const auto response =
        co_await post(QStringLiteral("/post/") + pathSegment(postId) + QStringLiteral("/save-watch-status"),
                      ignoreResult, std::move(form));
    co_return response;
}

QCoro::Task<ApiResponse<QList<PlayStatus>>> VideoApiService::getRecentlyViewed(int page) const
{
    // Entries are read from "recently_viewed" as PlayStatus items.
    const auto response =
        co_await get(QStringLiteral("/recently_viewed"), listOf<PlayStatus>("recently_viewed"), pageOnly(page));
    co_return response;
}

QCoro::Task<ApiResponse<std::monostate>> VideoApiService::deleteRecentlyViewed(qint64 entryId) const
{
    // A DELETE request with the entry id in the path; its result is discarded.
    const auto response = co_await del(
        QStringLiteral("/recently_viewed/") + pathSegment(entryId) + QStringLiteral("/delete"), ignoreResult);
    co_return response;
}

QCoro::Task<ApiResponse<QList<Post>>> VideoApiService::getListPosts(qint64 listId, int page) const
{
    const auto response = co_await get(QStringLiteral("/lists/") + pathSegment(listId) + QStringLiteral("/posts"),
                                       listOf<Post>("posts"), pageOnly(page));
    co_return response;
}

QCoro::Task<ApiResponse<std::monostate>> VideoApiService::savePlayStatus(qint64 postId, qint64 season,
                                                                         qint64 episode, qint64 currentTime,
                                                                         qint64 duration) const
{
    // Unlike the other post-scoped writes, the post id travels in the form, not the path; all five
    // values are sent as integer text.
    FormData form{{QStringLiteral("post_id"), number(postId)},
                  {QStringLiteral("season_id"), number(season)},
                  {QStringLiteral("episode_id"), number(episode)},
                  {QStringLiteral("current_time"), number(currentTime)},
                  {QStringLiteral("duration"), number(duration)}};
    const auto response = co_await post(QStringLiteral("/save-play-status-data"), ignoreResult, std::move(form));
    co_return response;
}
