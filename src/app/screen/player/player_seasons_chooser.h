#pragma once

#include "data/remote/model/videos/movie_type.h"
#include "data/remote/model/videos/post_details.h"

#include <QHash>
#include <QObject>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class PlayerSession;

// An episode's cell: its label, the episode index a choice answers, and its marks.
struct SeasonCardEpisode
{
    Q_GADGET
    QML_VALUE_TYPE(seasonCardEpisode)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int episode MEMBER episode)
    Q_PROPERTY(bool watched MEMBER watched)
    Q_PROPERTY(bool playing MEMBER playing)
public:
    QString label;
    int episode = 0;
    bool watched = false;
    bool playing = false;
    bool operator==(const SeasonCardEpisode &) const = default;
};

// A source type's section of a season card: the type (MovieType as an int), its heading and icon,
// whether it is the accented one, whether it is open, and the cells of its one shown quality.
struct SeasonCardSection
{
    Q_GADGET
    QML_VALUE_TYPE(seasonCardSection)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QUrl icon MEMBER icon)
    Q_PROPERTY(bool accent MEMBER accent)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(QList<SeasonCardEpisode> episodes MEMBER episodes)
public:
    int type = 0;
    QString title;
    QUrl icon;
    bool accent = false;
    bool open = false;
    QList<SeasonCardEpisode> episodes;
    bool operator==(const SeasonCardSection &) const = default;
};

// A season card: the season's index, its heading, whether it is open, and its sections.
struct SeasonCard
{
    Q_GADGET
    QML_VALUE_TYPE(seasonCard)
    Q_PROPERTY(int season MEMBER season)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(QList<SeasonCardSection> sections MEMBER sections)
public:
    int season = 0;
    QString title;
    bool open = false;
    QList<SeasonCardSection> sections;
    bool operator==(const SeasonCard &) const = default;
};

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
    // One card per season shown.
    Q_PROPERTY(QList<SeasonCard> seasons READ seasons NOTIFY changed)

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
    QList<SeasonCard> seasons() const;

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
