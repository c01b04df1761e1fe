#pragma once

#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"
#include "screen/post_details/post_piece.h"
#include "screen/post_details/source_chooser.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class TempDb;

namespace OnlinePlayChoice {

// The height the stored default-playback-quality preference asks for: 0 -> "720", 1 -> "1080",
// 2 -> "480"; any other value (3 = all) none.
std::optional<QString> preferredHeight(int preference);
// The first option that contains that height anywhere in it.
std::optional<QString> preselectedQuality(const QStringList &options, int preference);

} // namespace OnlinePlayChoice

// The online-play chooser of one open panel: the shared chooser design (its child piece), the
// preferred quality preselected, watched episodes marked, and a chosen source kept as PlayerArgs
// once the access guard lets the user through. A bloc of the screen kit: closing it (close button,
// backdrop, its overlay gone) ends its loads and its guard at their waits, so nothing it finishes
// later changes the panel. Made by PostPlayLauncher; its overlay, the guard's question and the pills'
// menus are declared by the page.
class PostOnlinePlayChooser : public PostPiece
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PostPlayLauncher")
    Q_PROPERTY(SourceChooser *chooser READ chooser CONSTANT)
    Q_PROPERTY(bool shown READ isShown NOTIFY closed)

public:
    struct Loaders
    {
        std::function<QCoro::Task<int>()> defaultQuality;
        // The watched rows' (season, episode) pairs of the title.
        std::function<QCoro::Task<QList<QPair<qint64, qint64>>>(qint64 postId)> watchedEpisodes;
    };

    // `loaders` default to the locator's repositories; the access guard reads `tempDb`.
    PostOnlinePlayChooser(std::optional<PostDetails> details, bool isSeries, std::optional<MovieDownloadBox> movieBox,
                          QList<Season> seasons, std::shared_ptr<const TempDb> tempDb, Loaders loaders = {},
                          QObject *parent = nullptr);

    SourceChooser *chooser() { return &m_chooser; }
    bool isShown() const { return !isClosed(); }
    // The source chosen, once the chooser closed with one.
    const std::optional<PlayerArgs> &result() const { return m_result; }
    // The season and quality pills' menus.
    Q_INVOKABLE void pickSeason();
    Q_INVOKABLE void pickQuality();

    // The two loads the panel starts without waiting; each changes the panel when it ends while shown.
    BlocTask<> loadDefaultQualityFilter();
    BlocTask<> loadWatchedEpisodes();

    // Closes with no result (close button, backdrop).
    Q_INVOKABLE void close() override { BlocBase::close(); }
    // "پخش" on a film's source (its position in the film's whole list of the kind).
    Q_INVOKABLE void playFilm(int type, int fullIndex, const QString &link);
    // An episode button.
    Q_INVOKABLE void playEpisode(int seasonIndex, int type, int episodeIndex, const QString &link);

    BlocTask<> openPlayer(int episodeIndex, QString link, int seasonIndex, MovieType type);

private:
    std::optional<PostDetails> m_details;
    SourceChooser m_chooser;
    Loaders m_loaders;
    std::optional<PlayerArgs> m_result;
};
