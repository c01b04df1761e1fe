#pragma once

#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/like_info.h"
#include "data/remote/model/videos/metadata.h"
#include "data/remote/model/videos/post.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The full record of one title as the title endpoint returns it. The title page changes
// likeInfo, userRate, isInWatchlist, watchStatus, watchSeasonId and watchEpisodeId in place.
struct PostDetails
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString faTitle MEMBER faTitle)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString bgThumbnail MEMBER bgThumbnail)
    Q_PROPERTY(QString imdbRate MEMBER imdbRate)
    Q_PROPERTY(int imdbVotes MEMBER imdbVotes)
    Q_PROPERTY(bool hasDubbed MEMBER hasDubbed)
    Q_PROPERTY(bool hasSubtitle MEMBER hasSubtitle)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString postType MEMBER postType)
    Q_PROPERTY(bool hasMoviesDlbox READ hasMoviesDlbox)
    Q_PROPERTY(MovieDownloadBox moviesDlbox READ moviesDlboxOrEmpty)
    Q_PROPERTY(bool hasSeriesDlbox READ hasSeriesDlbox)
    Q_PROPERTY(QList<Season> seriesDlbox READ seriesDlboxOrEmpty)
    Q_PROPERTY(bool hasLikeInfo READ hasLikeInfo)
    Q_PROPERTY(LikeInfo likeInfo READ likeInfoOrEmpty)
    Q_PROPERTY(bool isInWatchlist MEMBER isInWatchlist)
    Q_PROPERTY(QList<Metadata> agents MEMBER agents)
    Q_PROPERTY(QList<Post> relatedPosts MEMBER relatedPosts)
    Q_PROPERTY(QString watchStatus MEMBER watchStatus)
    Q_PROPERTY(int watchSeasonId MEMBER watchSeasonId)
    Q_PROPERTY(int watchEpisodeId MEMBER watchEpisodeId)
    Q_PROPERTY(bool hasUserRate READ hasUserRate)
    Q_PROPERTY(QString userRate READ userRateOrEmpty)
    Q_PROPERTY(int time MEMBER time)
    Q_PROPERTY(QList<int> genresId MEMBER genresId)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(bool isSeries READ isSeries)
    Q_PROPERTY(QString timeText READ getTime)
public:
    int id = 0;
    QString title;
    QString faTitle;
    QString link; // the title's public page
    QString bgThumbnail;
    QString imdbRate;
    int imdbVotes = 0;
    bool hasDubbed = false;
    bool hasSubtitle = false;
    QString summary;
    QString postType;
    std::optional<MovieDownloadBox> moviesDlbox;
    std::optional<QList<Season>> seriesDlbox; // none differs from an empty list
    std::optional<LikeInfo> likeInfo;
    bool isInWatchlist = false;
    QList<Metadata> agents;
    QList<Post> relatedPosts;
    QString watchStatus;
    int watchSeasonId = 0;
    int watchEpisodeId = 0;
    std::optional<QString> userRate;
    int time = 0; // running time in seconds
    QList<int> genresId;
    QString type; // "series" for a series

    static PostDetails fromJson(const nlohmann::json &json);

    bool isSeries() const;

    // For QML, which has no optional values: the value, or an empty one when there is none.
    bool hasMoviesDlbox() const { return moviesDlbox.has_value(); }
    MovieDownloadBox moviesDlboxOrEmpty() const { return moviesDlbox.value_or(MovieDownloadBox{}); }
    bool hasSeriesDlbox() const { return seriesDlbox.has_value(); }
    QList<Season> seriesDlboxOrEmpty() const { return seriesDlbox.value_or(QList<Season>{}); }
    bool hasLikeInfo() const { return likeInfo.has_value(); }
    LikeInfo likeInfoOrEmpty() const { return likeInfo.value_or(LikeInfo{}); }
    bool hasUserRate() const { return userRate.has_value(); }
    QString userRateOrEmpty() const { return userRate.value_or(QString()); }
    // Running time in whole minutes followed by " دقیقه".
    QString getTime() const;

    bool operator==(const PostDetails &) const = default;
};
