/*
 * Holds the watch-status dialog's working choice: the constructor reads each season's episode
 * count and the saved status, season and episode from the details, then normalizes the status and
 * clamps the numbers. chooseStatus, chooseSeason and chooseEpisode each run inside whileOpen,
 * change one part of the choice and emit changed. save hands the choice to the page's bloc, which
 * also drives busy: its stateChanged is relayed as busyChanged and its effects are re-emitted as
 * this object's own. Season numbers are clamped before episode numbers, because an episode's range
 * depends on its season.
 */
#include "screen/post_details/watch_status_choice.h"

#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/watch_status/bloc/watch_status_filter.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcWatchStatusChoice, "zelmora.post.watch_status")

constexpr WatchStatusFilter kShelves[] = {WatchStatusFilter::notWatched, WatchStatusFilter::watching,
                                          WatchStatusFilter::watched};

} // namespace

WatchStatusChoice::WatchStatusChoice(const PostDetails &details, bool isSeries, PostDetailsBloc *page, QObject *parent)
    : BlocBase(lcWatchStatusChoice(), parent), m_page(page), m_isSeries(isSeries)
{
    // A title with no seasons leaves the list empty, which turns off season and episode handling
    // throughout.
    for (const Season &season : details.seriesDlboxOrEmpty())
        m_episodeCounts.append(season.items.getEpisodesCount());
    m_status = normalized(details.watchStatus);
    // For a film, or a series with no seasons, season and episode stay 0, which is also what
    // seasonToSend and episodeToSend return then.
    if (m_isSeries && !m_episodeCounts.isEmpty()) {
        // With counts [10, 8], a saved season 5 and episode 12 become season 2 and episode 8.
        m_season = clampSeason(details.watchSeasonId);
        m_episode = clampEpisode(m_season, details.watchEpisodeId);
    }
    if (page) {
        // isBusy reads the page's state, so any change to that state may change busy.
        connect(page, &BlocBase::stateChanged, this, &WatchStatusChoice::busyChanged);
        connect(page, &BlocBase::effect, this, [this](const BlocEffect &effect) { emitEffect(effect); });
    }
}

void WatchStatusChoice::chooseStatus(const QString &status)
{
    whileOpen([&] {
        // The season and episode are left as they are, so switching back to watching restores
        // them.
        m_status = normalized(status);
        Q_EMIT changed();
    });
}

void WatchStatusChoice::chooseSeason(int season)
{
    whileOpen([&] {
        if (m_episodeCounts.isEmpty())
            return;
        m_season = clampSeason(season);
        // The old episode is clamped to the new season's count; with counts [10, 8], episode 10
        // becomes 8 when season 2 is chosen.
        m_episode = clampEpisode(m_season, m_episode);
        Q_EMIT changed();
    });
}

void WatchStatusChoice::chooseEpisode(int episode)
{
    whileOpen([&] {
        if (m_episodeCounts.isEmpty())
            return;
        m_episode = clampEpisode(m_season, episode);
        Q_EMIT changed();
    });
}

void WatchStatusChoice::save()
{
    whileOpen([this] {
        // m_page is null when no page was given or the page is gone; the busy check stops a second
        // save while one is running.
        if (m_page && !isBusy())
            m_page->saveWatchStatus(m_status, seasonToSend(), episodeToSend());
    });
}

bool WatchStatusChoice::isBusy() const
{
    if (!m_page)
        return false;
    const std::optional<PostDetailsViewState> &view = m_page->state().view;
    // A page with no view state yet counts as not busy.
    return view && view->isWatchStatusLoading;
}

bool WatchStatusChoice::needsSeasonEpisode() const
{
    return m_isSeries && !m_episodeCounts.isEmpty() && m_status == apiValue(WatchStatusFilter::watching);
}

QStringList WatchStatusChoice::statuses() const
{
    QStringList out;
    for (const WatchStatusFilter shelf : kShelves)
        out.append(apiValue(shelf));
    return out;
}

QStringList WatchStatusChoice::statusLabels() const
{
    QStringList out;
    for (const QString &status : statuses())
        out.append(labelOf(status));
    return out;
}

QString WatchStatusChoice::normalized(const QString &status)
{
    for (const WatchStatusFilter shelf : kShelves) {
        if (status == apiValue(shelf))
            return status;
    }
    return apiValue(WatchStatusFilter::notWatched);
}

QString WatchStatusChoice::labelOf(const QString &status)
{
    if (status == apiValue(WatchStatusFilter::watching))
        return QStringLiteral("دارم می‌بینم");
    if (status == apiValue(WatchStatusFilter::watched))
        return QStringLiteral("دیدمش رفت");
    return QStringLiteral("می‌خوام ببینم");
}

int WatchStatusChoice::clampSeason(int season) const
{
    // Season numbers start at 1, so anything below that becomes 1; with no counts the result is
    // always 1.
    if (m_episodeCounts.isEmpty() || season < 1)
        return 1;
    // Three seasons and a request for 7 give 3.
    return std::min(season, int(m_episodeCounts.size()));
}

int WatchStatusChoice::episodeCountFor(int season) const
{
    if (m_episodeCounts.isEmpty())
        return 1;
    // Clamping again keeps the index in range. A season that reports 0 episodes still offers
    // episode 1.
    return std::max(1, m_episodeCounts.at(clampSeason(season) - 1));
}

int WatchStatusChoice::clampEpisode(int season, int episode) const
{
    // Episodes also count from 1; the upper bound is the season's count.
    if (episode < 1)
        return 1;
    return std::min(episode, episodeCountFor(season));
}
