#pragma once

#include "data/remote/model/videos/download_box.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The panels in which a user picks a source of a title (online play, download) share one design:
// source kinds in a fixed order, a season pill, a quality pill and two language toggles, one card per
// kind (per season for a series), at most one card open per body. This file holds that design's
// state and rules; each chooser adds its own cards and actions.

// What a chooser shows: a film's box, or a series' seasons.
struct ChooserSources
{
    bool isSeries = false;
    std::optional<MovieDownloadBox> movieBox;
    QList<Season> seasons;
};

// The user's choices; set once at creation, then changed only by the user.
struct SourceChooserState
{
    std::optional<int> expandedSeason;
    // Per body ("movie", or "s" + season index): the one open kind section; no key = none open.
    QHash<QString, int> expandedSections;
    int selectedSeason = 0; // 0 = all seasons, k = the k-th season
    std::optional<QString> selectedQuality;
    bool persianSubtitle = false;
    bool persianDub = false;
};

// One source kind's place in a chooser: the display order puts the screen recording before the
// original version.
struct ChooserKind
{
    MovieType type;
    QString title;
    QString icon; // under assets/img
    bool accent;  // drawn in blueColor; else white at 85 %
};

namespace SourceChooserRules {

const QList<ChooserKind> &kindsInOrder();

QString qualityLabel(const QString &mainQuality, const QString &quality);
QString qualityLabel(const MovieInfo &item);
QString qualityLabel(const QualityInfo &quality);
// Labels ordered by their first number, largest first; equal numbers keep their order.
QStringList orderedByNumber(QStringList labels);
QList<QualityInfo> orderedByNumber(QList<QualityInfo> qualities);

bool matchesType(const SourceChooserState &state, MovieType type);
QStringList qualityOptions(const ChooserSources &sources, const SourceChooserState &state);
// The selection while it is among the options; else none (no quality filter).
std::optional<QString> effectiveSelectedQuality(const ChooserSources &sources, const SourceChooserState &state);
QStringList seasonOptions(const QList<Season> &seasons);
QString seasonPillText(const QList<Season> &seasons, const SourceChooserState &state);
QString qualityPillText(const std::optional<QString> &effective);

struct MovieSection
{
    ChooserKind kind;
    QList<MovieInfo> items;
    QList<int> fullIndexes; // each item's position in the film's whole list of its kind
};
QList<MovieSection> filteredMovieSections(const MovieDownloadBox &box, const SourceChooserState &state,
                                          const std::optional<QString> &effective);

struct SeriesSection
{
    ChooserKind kind;
    QualityInfo shown; // merged across qualities, or the selected quality's own list
};
QList<SeriesSection> filteredSeriesSections(const SeriesDownloadBox &box, const SourceChooserState &state,
                                            const std::optional<QString> &effective);
// Season indexes shown: the selected one (or all), dropping those whose sections are all filtered out.
QList<int> seasonsInView(const QList<Season> &seasons, const SourceChooserState &state,
                         const std::optional<QString> &effective);

void selectSeason(SourceChooserState &state, int index);
void cycleSeason(SourceChooserState &state, int step, int seasonCount);
// Opens the section, or closes it when it already was the open one.
void toggleSection(SourceChooserState &state, const QString &key, int index);
void toggleSeason(SourceChooserState &state, int index);
QString seasonKey(int seasonIndex);

// The one episode label of every chooser: positions count from 0 here and show from 1.
QString episodeButtonLabel(const MovieInfo &episode, int position);
// The episode's index among the season's canonical names of that kind, or its position when it has
// no name.
int episodeIndexOf(const SeriesDownloadBox &box, MovieType type, const MovieInfo &episode, int position);
QString watchedKey(qint64 season, qint64 episode);

} // namespace SourceChooserRules

// --- what QML draws -------------------------------------------------------------------------

struct ChooserEpisode
{
    Q_GADGET
    QML_VALUE_TYPE(chooserEpisode)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int position MEMBER position)
    Q_PROPERTY(int episodeIndex MEMBER episodeIndex)
    Q_PROPERTY(bool watched MEMBER watched)
    Q_PROPERTY(MovieInfo item MEMBER item)
public:
    QString label;
    int position = 0; // in the shown list, from 0
    int episodeIndex = 0;
    bool watched = false;
    MovieInfo item;
    bool operator==(const ChooserEpisode &) const = default;

};

struct ChooserSection
{
    Q_GADGET
    QML_VALUE_TYPE(chooserSection)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool accent MEMBER accent)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(int seasonIndex MEMBER seasonIndex)
    Q_PROPERTY(QList<MovieInfo> items MEMBER items)
    Q_PROPERTY(QList<int> itemIndexes MEMBER itemIndexes)
    Q_PROPERTY(QList<ChooserEpisode> episodes MEMBER episodes)
public:
    int type = 0; // MovieType as its index
    QString title;
    QString icon;
    bool accent = false;
    bool open = false;
    int index = 0;        // in the filtered list of its body
    QString key;          // its body's key
    int seasonIndex = -1; // -1 for a film
    QList<MovieInfo> items;   // a film's sources
    QList<int> itemIndexes;   // their positions in the film's whole list of the kind
    QList<ChooserEpisode> episodes; // a season's shown episodes
    bool operator==(const ChooserSection &) const = default;

};

struct ChooserSeasonCard
{
    Q_GADGET
    QML_VALUE_TYPE(chooserSeasonCard)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(QList<ChooserSection> sections MEMBER sections)
public:
    int index = 0;
    QString title;
    QString name;
    bool open = false;
    QList<ChooserSection> sections;
    bool operator==(const ChooserSeasonCard &) const = default;

};

struct ChooserMenuChoice
{
    Q_GADGET
    QML_VALUE_TYPE(chooserMenuChoice)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString value;
    QString label;
    bool operator==(const ChooserMenuChoice &) const = default;

};

struct SourceChooserView
{
    Q_GADGET
    QML_VALUE_TYPE(sourceChooserView)
    Q_PROPERTY(bool isSeries MEMBER isSeries)
    Q_PROPERTY(bool empty MEMBER empty)
    Q_PROPERTY(QString seasonPill MEMBER seasonPill)
    Q_PROPERTY(QString qualityPill MEMBER qualityPill)
    Q_PROPERTY(bool persianSubtitle MEMBER persianSubtitle)
    Q_PROPERTY(bool persianDub MEMBER persianDub)
    Q_PROPERTY(QList<ChooserSection> movieSections MEMBER movieSections)
    Q_PROPERTY(QList<ChooserSeasonCard> seasons MEMBER seasons)
public:
    bool isSeries = false;
    bool empty = true;
    QString seasonPill;
    QString qualityPill;
    bool persianSubtitle = false;
    bool persianDub = false;
    QList<ChooserSection> movieSections;
    QList<ChooserSeasonCard> seasons;
    bool operator==(const SourceChooserView &) const = default;

};

// The live chooser of one open panel: its inputs, the user's state and, after every change, the
// whole view recomputed.
class SourceChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its chooser")
    Q_PROPERTY(SourceChooserView view READ view NOTIFY changed)

public:
    explicit SourceChooser(ChooserSources sources, QObject *parent = nullptr);

    const ChooserSources &sources() const { return m_sources; }
    const SourceChooserState &state() const { return m_state; }
    const SourceChooserView &view() const { return m_view; }
    std::optional<QString> effectiveQuality() const;
    QStringList qualityOptions() const;
    // The shown entry of a season's kind section under the current filters, if it is in view.
    std::optional<QualityInfo> shownQuality(int seasonIndex, MovieType type) const;

    // Watched marks: keys "season:episode".
    void setWatchedKeys(QSet<QString> keys);
    void setSelectedQuality(std::optional<QString> quality);

    Q_INVOKABLE void selectSeason(int index);
    Q_INVOKABLE void cycleSeason(int step);
    // A quality menu's value: "__all__" clears the selection.
    Q_INVOKABLE void chooseQuality(const QString &value);
    Q_INVOKABLE void togglePersianSubtitle();
    Q_INVOKABLE void togglePersianDub();
    Q_INVOKABLE void toggleSeason(int index);
    Q_INVOKABLE void toggleSection(const QString &key, int index);

    // The rows of the two pills' bottom menus, which the chooser's owner puts to the view; a season
    // row's value is its index for selectSeason, a quality row's one for chooseQuality.
    QList<ChooserMenuChoice> seasonMenu() const;
    QList<ChooserMenuChoice> qualityMenu() const;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    ChooserSources m_sources;
    SourceChooserState m_state;
    QSet<QString> m_watched;
    SourceChooserView m_view;
};
