#pragma once

#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/like_info.h"
#include "data/remote/model/videos/metadata.h"
#include "data/remote/model/videos/post.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// The full record of one title as the title endpoint returns it. The title page changes
// likeInfo, userRate, isInWatchlist, watchStatus, watchSeasonId and watchEpisodeId in place.
struct PostDetails
{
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
    // Running time in whole minutes followed by " دقیقه".
    QString getTime() const;

    bool operator==(const PostDetails &) const = default;
};
