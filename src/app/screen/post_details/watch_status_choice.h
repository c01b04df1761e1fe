#pragma once

#include "core/bloc.h"
#include "data/remote/model/videos/post_details.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class PostDetailsBloc;

// What the watch-status dialog holds while it is open: the chosen shelf and, for a series being
// watched, the season and episode reached (both from 1). Starts from the title's saved status; the
// numbers are kept in range of the title's seasons and their episodes whatever the record says.
// A piece of the title page made by PostPlayLauncher, closed with it or when its dialog closes. The
// save goes through the page's bloc; while the choice is open, the page's effects are its own (the
// dialog closes on the saved status' Done and tells a failure in its own bar).
class WatchStatusChoice : public BlocBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PostPlayLauncher")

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
    // The page's save is running.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    // Takes the record's saved status, season and episode; `page` takes the save (none: nothing is
    // sent).
    WatchStatusChoice(const PostDetails &details, bool isSeries, PostDetailsBloc *page = nullptr,
                      QObject *parent = nullptr);

    // Sets the shelf only; the numbers stay for a later switch back to "watching".
    Q_INVOKABLE void chooseStatus(const QString &status);
    // Sets the season and brings the episode within that season's count.
    Q_INVOKABLE void chooseSeason(int season);
    Q_INVOKABLE void chooseEpisode(int episode);
    // Hands the choice to the page's bloc, unless a save is running.
    Q_INVOKABLE void save();
    // The dialog was dismissed.
    Q_INVOKABLE void close() override { BlocBase::close(); }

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
    bool isBusy() const;

    // A known shelf word as is; anything else is "not_watched".
    static QString normalized(const QString &status);
    // The shelf's label; any other word gets the first shelf's.
    static QString labelOf(const QString &status);

Q_SIGNALS:
    void changed();
    void busyChanged();

private:
    int clampSeason(int season) const;
    int episodeCountFor(int season) const;
    int clampEpisode(int season, int episode) const;

    QPointer<PostDetailsBloc> m_page;
    bool m_isSeries = false;
    QList<int> m_episodeCounts; // per season, as the record reports them
    QString m_status = QStringLiteral("not_watched");
    int m_season = 0;
    int m_episode = 0;
};
