#pragma once

#include "data/remote/model/videos/movie_type.h"
#include "data/remote/model/videos/post_details.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What the player is opened with: an online film or episode of `post`, or a downloaded file.
struct PlayerArgs
{
    PostDetails post;
    MovieType type = MovieType::subtitle;
    // Series: index into the season list. Film: index of the chosen item of the type's list,
    // -1 to let the player pick the default quality.
    int seasonIndex = 0;
    // Series: episode index among the season's episodes. Film: -1. Downloaded file: 0.
    int episodeIndex = 0;
    std::optional<QString> filePath; // only for a downloaded file
    bool autoResume = false;

    // A downloaded file plays from `filePath`; an empty path is online playback.
    bool isLocalPlayback() const;

    // A downloaded file with a minimal title record: played as a film, never looked up online.
    static PlayerArgs localFile(const QString &filePath, const QString &posterUrl, const QString &title);
};

Q_DECLARE_METATYPE(PlayerArgs)
