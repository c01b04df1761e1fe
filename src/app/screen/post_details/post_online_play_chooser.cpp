/*
 * Lets the user pick a source for online playback of a post. Once access is allowed, it stores the
 * player arguments as its result and closes. preferredHeight and preselectedQuality map the stored
 * playback preference to one of the chooser's quality options. The two load coroutines fill the
 * SourceChooser with that preselection and with watched-episode keys, through loaders that default
 * to the locator's repositories. The invokable pick and play methods start coroutines without
 * awaiting them.
 */
#include "screen/post_details/post_online_play_chooser.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"
#include "utils/locator.h"

#include <QLoggingCategory>

#include <QSet>

namespace OnlinePlayChoice {

std::optional<QString> preferredHeight(int preference)
{
    // Preferences 0, 1 and 2 map to heights. Any other value, including the fallback 3, means no
    // preselection.
    switch (preference) {
    case 0: return QStringLiteral("720");
    case 1: return QStringLiteral("1080");
    case 2: return QStringLiteral("480");
    default: return std::nullopt;
    }
}

std::optional<QString> preselectedQuality(const QStringList &options, int preference)
{
    const std::optional<QString> height = preferredHeight(preference);
    if (!height)
        return std::nullopt;
    // The first option containing the height as a substring wins. With preference 0 and options
    // {"480p", "720p"}, the result is "720p".
    for (const QString &option : options)
        if (option.contains(*height))
            return option;
    return std::nullopt;
}

} // namespace OnlinePlayChoice

namespace {

Q_LOGGING_CATEGORY(lcOnlinePlay, "zelmora.post.online_play")

PostOnlinePlayChooser::Loaders defaultLoaders()
{
    PostOnlinePlayChooser::Loaders loaders;
    loaders.defaultQuality = []() -> QCoro::Task<int> {
        // Without an AppRepository, this yields 3, which maps to no preselection.
        if (!locator().isRegistered<AppRepository>())
            co_return 3;
        const int preference = co_await locator().get<AppRepository>().getDefaultPlaybackQuality();
        co_return preference;
    };
    loaders.watchedEpisodes = [](qint64 postId) -> QCoro::Task<QList<QPair<qint64, qint64>>> {
        QList<QPair<qint64, qint64>> out;
        if (!locator().isRegistered<VideoRepository>())
            co_return out;
        const auto rows = co_await locator().get<VideoRepository>().getWatchedEpisodes(postId);
        // A failed read gives an empty list instead of throwing.
        if (rows.ok())
            for (const WatchedEpisode &row : rows.value())
                out.append({row.season, row.episode});
        co_return out;
    };
    return loaders;
}

} // namespace

PostOnlinePlayChooser::PostOnlinePlayChooser(std::optional<PostDetails> details, bool isSeries,
                                             std::optional<MovieDownloadBox> movieBox, QList<Season> seasons,
                                             std::shared_ptr<const TempDb> tempDb, Loaders loaders, QObject *parent)
    : PostPiece(lcOnlinePlay(), std::move(tempDb), parent), m_details(std::move(details)),
      m_chooser(ChooserSources{isSeries, std::move(movieBox), std::move(seasons)}),
      m_loaders(loaders.defaultQuality ? std::move(loaders) : defaultLoaders())
{
}

BlocTask<> PostOnlinePlayChooser::loadDefaultQualityFilter()
{
    int preference = 3;
    try {
        const int stored = co_await m_loaders.defaultQuality();
        preference = stored;
    } catch (const std::exception &) {
        // A failed read leaves the chooser without a preselection.
        co_return;
    }
    const std::optional<QString> option =
        OnlinePlayChoice::preselectedQuality(m_chooser.qualityOptions(), preference);
    // When no option matches, the current selection is left untouched.
    if (option)
        m_chooser.setSelectedQuality(option);
}

BlocTask<> PostOnlinePlayChooser::loadWatchedEpisodes()
{
    // Watched keys apply only to a series whose details are known.
    if (!m_chooser.sources().isSeries || !m_details)
        co_return;
    QList<QPair<qint64, qint64>> rows;
    try {
        auto loaded = co_await m_loaders.watchedEpisodes(m_details->id);
        rows = std::move(loaded);
    } catch (const std::exception &) {
        co_return;
    }
    QSet<QString> keys;
    // Each (season, episode) pair becomes a SourceChooserRules::watchedKey, and the set drops
    // duplicates.
    for (const auto &[season, episode] : rows)
        keys.insert(SourceChooserRules::watchedKey(season, episode));
    m_chooser.setWatchedKeys(keys);
}

void PostOnlinePlayChooser::pickSeason()
{
    [[maybe_unused]] auto run = pickSeasonOf(m_chooser);
}

void PostOnlinePlayChooser::pickQuality()
{
    [[maybe_unused]] auto run = pickQualityOf(m_chooser);
}

void PostOnlinePlayChooser::playFilm(int type, int fullIndex, const QString &link)
{
    // A film passes -1 as the episode index, and its fullIndex goes into the seasonIndex slot.
    [[maybe_unused]] auto run = openPlayer(-1, link, fullIndex, movieTypeFromIndex(type));
}

void PostOnlinePlayChooser::playEpisode(int seasonIndex, int type, int episodeIndex, const QString &link)
{
    [[maybe_unused]] auto run = openPlayer(episodeIndex, link, seasonIndex, movieTypeFromIndex(type));
}

BlocTask<> PostOnlinePlayChooser::openPlayer(int episodeIndex, QString link, int seasonIndex, MovieType type)
{
    const QString action = QStringLiteral("پخش آنلاین");
    const MediaAccessAnswer access = co_await ensureMediaAccess(action);
    if (!access.allowed) {
        // The way to sign in or subscribe: the view leaves the page, which closes this chooser.
        if (!access.leaveFor.isEmpty())
            emitEffect(BlocEffect::navigate(access.leaveFor));
        co_return;
    }
    // An allowed request with an empty link or no details ends without a result and without
    // closing.
    if (link.isEmpty() || !m_details)
        co_return;
    PlayerArgs args;
    args.post = *m_details;
    args.type = type;
    args.seasonIndex = seasonIndex;
    args.episodeIndex = episodeIndex;
    args.autoResume = false;
    // The result is set before close, so whatever reads it after closing finds the arguments.
    m_result = args;
    close();
}
