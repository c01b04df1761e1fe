#pragma once

#include "data/remote/model/videos/post_details.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the watch-status dialog holds while it is open: the chosen shelf and, for a series being
// watched, the season and episode reached (both from 1). Starts from the title's saved status; the
// numbers are kept in range of the title's seasons and their episodes whatever the record says.
class WatchStatusChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(int seasonNumber READ seasonNumber NOTIFY changed)
    Q_PROPERTY(int episodeNumber READ episodeNumber NOTIFY changed)
    Q_PROPERTY(int seasonCount READ seasonCount NOTIFY changed)
    // The episodes of the chosen season (at least 1).
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY changed)
    Q_PROPERTY(bool needsSeasonEpisode READ needsSeasonEpisode NOTIFY changed)
    // The three shelves' words and labels, in menu order.
    Q_PROPERTY(QStringList statuses READ statuses CONSTANT)
    Q_PROPERTY(QStringList statusLabels READ statusLabels CONSTANT)

public:
    explicit WatchStatusChoice(QObject *parent = nullptr);

    // Takes the record's saved status, season and episode.
    Q_INVOKABLE void start(const PostDetails &details, bool isSeries);
    // Sets the shelf only; the numbers stay for a later switch back to "watching".
    Q_INVOKABLE void chooseStatus(const QString &status);
    // Sets the season and brings the episode within that season's count.
    Q_INVOKABLE void chooseSeason(int season);
    Q_INVOKABLE void chooseEpisode(int episode);

    // What a save sends: the numbers only for a series being watched, else 0 and 0.
    Q_INVOKABLE int seasonToSend() const { return needsSeasonEpisode() ? m_season : 0; }
    Q_INVOKABLE int episodeToSend() const { return needsSeasonEpisode() ? m_episode : 0; }

    QString status() const { return m_status; }
    QString statusLabel() const { return labelOf(m_status); }
    int seasonNumber() const { return m_season; }
    int episodeNumber() const { return m_episode; }
    int seasonCount() const { return int(m_episodeCounts.size()); }
    int episodeCount() const { return episodeCountFor(m_season); }
    bool needsSeasonEpisode() const;
    QStringList statuses() const;
    QStringList statusLabels() const;

    // A known shelf word as is; anything else is "not_watched".
    static QString normalized(const QString &status);
    // The shelf's label; any other word gets the first shelf's.
    static QString labelOf(const QString &status);

Q_SIGNALS:
    void changed();

private:
    int clampSeason(int season) const;
    int episodeCountFor(int season) const;
    int clampEpisode(int season, int episode) const;

    bool m_isSeries = false;
    QList<int> m_episodeCounts; // per season, as the record reports them
    QString m_status = QStringLiteral("not_watched");
    int m_season = 0;
    int m_episode = 0;
};
