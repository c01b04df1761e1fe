#include "screen/post_details/watch_status_choice.h"

#include "screen/watch_status/watch_status_filter.h"

#include <algorithm>

namespace {

constexpr WatchStatusFilter kShelves[] = {WatchStatusFilter::notWatched, WatchStatusFilter::watching,
                                          WatchStatusFilter::watched};

} // namespace

WatchStatusChoice::WatchStatusChoice(QObject *parent) : QObject(parent) {}

void WatchStatusChoice::start(const PostDetails &details, bool isSeries)
{
    m_isSeries = isSeries;
    m_episodeCounts.clear();
    for (const Season &season : details.seriesDlboxOrEmpty())
        m_episodeCounts.append(season.items.getEpisodesCount());
    m_status = normalized(details.watchStatus);
    if (m_isSeries && !m_episodeCounts.isEmpty()) {
        m_season = clampSeason(details.watchSeasonId);
        m_episode = clampEpisode(m_season, details.watchEpisodeId);
    } else {
        m_season = 0;
        m_episode = 0;
    }
    Q_EMIT changed();
}

void WatchStatusChoice::chooseStatus(const QString &status)
{
    m_status = normalized(status);
    Q_EMIT changed();
}

void WatchStatusChoice::chooseSeason(int season)
{
    if (m_episodeCounts.isEmpty())
        return;
    m_season = clampSeason(season);
    m_episode = clampEpisode(m_season, m_episode);
    Q_EMIT changed();
}

void WatchStatusChoice::chooseEpisode(int episode)
{
    if (m_episodeCounts.isEmpty())
        return;
    m_episode = clampEpisode(m_season, episode);
    Q_EMIT changed();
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
    if (m_episodeCounts.isEmpty() || season < 1)
        return 1;
    return std::min(season, int(m_episodeCounts.size()));
}

int WatchStatusChoice::episodeCountFor(int season) const
{
    if (m_episodeCounts.isEmpty())
        return 1;
    return std::max(1, m_episodeCounts.at(clampSeason(season) - 1));
}

int WatchStatusChoice::clampEpisode(int season, int episode) const
{
    if (episode < 1)
        return 1;
    return std::min(episode, episodeCountFor(season));
}
