#pragma once

#include "data/remote/model/videos/movie_type.h"
#include "data/remote/model/videos/post_details.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class PlayerSession;

// The player's episode chooser: seasons, their source types and the episodes of one quality per
// type, with a season filter, a quality filter and the two language toggles. A cell answers the
// episode's index among the season's episode names (what the player plays by), not its place in
// the shown quality's list, which may skip episodes.
class PlayerSeasonsChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Given by the view: the session whose title, episode and watched rows it shows.
    Q_PROPERTY(PlayerSession *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QStringList seasonOptions READ seasonOptions NOTIFY changed)
    Q_PROPERTY(int seasonFilter READ seasonFilter NOTIFY changed)
    Q_PROPERTY(QString seasonPill READ seasonPill NOTIFY changed)
    Q_PROPERTY(QStringList qualityOptions READ qualityOptions NOTIFY changed)
    Q_PROPERTY(QString qualityPill READ qualityPill NOTIFY changed)
    Q_PROPERTY(bool subtitleOn READ subtitleOn NOTIFY changed)
    Q_PROPERTY(bool dubOn READ dubOn NOTIFY changed)
    // One map per season shown: "season" (index), "title", "open", "sections": maps of "type"
    // (MovieType index), "title", "icon", "accent" (bool), "open", "episodes": maps of "label",
    // "episode" (the index the choice answers), "watched", "playing".
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY changed)

public:
    explicit PlayerSeasonsChooser(QObject *parent = nullptr);

    PlayerSession *session() const { return m_session; }
    void setSession(PlayerSession *session);
    // Without a session (tests): the title's seasons, what plays, and the watched test.
    void setup(QList<Season> seasons, int currentSeason, int currentEpisode, MovieType currentType,
               std::function<bool(int, int)> watched);

    QStringList seasonOptions() const;
    int seasonFilter() const { return m_seasonFilter; }
    QString seasonPill() const;
    QStringList qualityOptions() const;
    QString qualityPill() const;
    bool subtitleOn() const { return m_subtitle; }
    bool dubOn() const { return m_dub; }
    QVariantList seasons() const;

    Q_INVOKABLE void selectSeason(int option);
    Q_INVOKABLE void cycleSeason(int step);
    // "__all__" clears the filter.
    Q_INVOKABLE void chooseQuality(const QString &value);
    Q_INVOKABLE void toggleSubtitle();
    Q_INVOKABLE void toggleDub();
    Q_INVOKABLE void toggleSeasonCard(int season);
    Q_INVOKABLE void toggleSection(int season, int position);

    struct Section
    {
        MovieType type;
        const QualityInfo *quality; // the one quality shown
    };
    // The type sections of a season that pass the filters, each with its one shown quality.
    QList<Section> filteredSections(int season) const;
    QList<int> visibleSeasons() const;
    // The index a cell answers: the episode's place among the season's episode names, else its
    // position in the shown list.
    int episodeIndexOf(int season, MovieType type, const MovieInfo &item, int position) const;

    static QString qualityLabel(const QualityInfo &quality);

Q_SIGNALS:
    void changed();

private:
    bool matchesType(MovieType type) const;
    std::optional<QString> effectiveQuality() const;
    void storeOpenSection(int season, std::optional<int> position, bool keepStored);

    PlayerSession *m_session = nullptr;
    QList<Season> m_seasons;
    int m_currentSeason = 0;
    int m_currentEpisode = 0;
    MovieType m_currentType = MovieType::subtitle;
    std::function<bool(int, int)> m_watched;

    int m_seasonFilter = 0;
    std::optional<QString> m_quality;
    bool m_subtitle = false;
    bool m_dub = false;
    std::optional<int> m_openSeason;
    QHash<QString, std::optional<int>> m_openSections;
};
