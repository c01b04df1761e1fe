#pragma once

#include "data/remote/model/videos/movie_type.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One playable or downloadable file.
struct MovieInfo
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString quality MEMBER quality)
    Q_PROPERTY(QString mainQuality MEMBER mainQuality)
    Q_PROPERTY(QString qualityCode MEMBER qualityCode)
    Q_PROPERTY(QString subtitleTypes MEMBER subtitleTypes)
    Q_PROPERTY(QString encoder MEMBER encoder)
    Q_PROPERTY(QString size MEMBER size)
public:
    QString name; // the episode name; may be blank
    QString link;
    QString quality;
    QString mainQuality;
    QString qualityCode;
    QString subtitleTypes;
    QString encoder;
    QString size;

    static MovieInfo fromJson(const nlohmann::json &json);

    // "قسمت " followed by the trimmed name, or by n when the name is blank.
    QString episodeLabel(int n) const;

    bool operator==(const MovieInfo &) const = default;
};

// One quality of a season, with that quality's own episode list.
struct QualityInfo
{
    Q_GADGET
    Q_PROPERTY(QString quality MEMBER quality)
    Q_PROPERTY(QString qualityCode MEMBER qualityCode)
    Q_PROPERTY(QString mainQuality MEMBER mainQuality)
    Q_PROPERTY(QString encoders MEMBER encoders)
    Q_PROPERTY(QString subtitleTypes MEMBER subtitleTypes)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QList<MovieInfo> episodes MEMBER episodes)
public:
    QString quality;
    QString qualityCode;
    QString mainQuality;
    QString encoders;
    QString subtitleTypes;
    QString size;
    QList<MovieInfo> episodes;

    static QualityInfo fromJson(const nlohmann::json &json);

    bool operator==(const QualityInfo &) const = default;
};

// Position of the item to play by default: x264 files of the preferred heights first, then any
// file of those heights, else 0. `preference` is the stored default-playback-quality index.
int defaultStreamQualityIndex(const QList<MovieInfo> &items, int preference);

// A film's sources. Positions outside a list give an empty value instead of failing.
struct MovieDownloadBox
{
    Q_GADGET
    Q_PROPERTY(QList<MovieInfo> subtitle MEMBER subtitle)
    Q_PROPERTY(QList<MovieInfo> dubbed MEMBER dubbed)
    Q_PROPERTY(QList<MovieInfo> native MEMBER native)
    Q_PROPERTY(QList<MovieInfo> screen MEMBER screen)
public:
    QList<MovieInfo> subtitle;
    QList<MovieInfo> dubbed;
    QList<MovieInfo> native;
    QList<MovieInfo> screen;

    static MovieDownloadBox fromJson(const nlohmann::json &json);

    const QList<MovieInfo> &listByType(MovieType type) const;
    // [quality, qualityCode, encoder] of item i; empty when there is no item i.
    QStringList getItemInfo(MovieType type, int i) const;
    QString getLink(MovieType type, int i) const;
    QStringList getQualities(MovieType type) const;
    int getDefaultQualityIndex(MovieType type, int preference) const;

    bool operator==(const MovieDownloadBox &) const = default;
};

// One season's sources. Episodes with a name are aligned across qualities by their trimmed name,
// unnamed ones by position. Every operation accepts any episode index or position: one that the
// type does not have gives an empty value (or -1 for an index).
struct SeriesDownloadBox
{
    Q_GADGET
    Q_PROPERTY(QList<QualityInfo> subtitle MEMBER subtitle)
    Q_PROPERTY(QList<QualityInfo> dubbed MEMBER dubbed)
    Q_PROPERTY(QList<QualityInfo> native MEMBER native)
    Q_PROPERTY(QList<QualityInfo> screen MEMBER screen)
public:
    QList<QualityInfo> subtitle;
    QList<QualityInfo> dubbed;
    QList<QualityInfo> native;
    QList<QualityInfo> screen;

    static SeriesDownloadBox fromJson(const nlohmann::json &json);

    // The first run of ASCII digits read as a number; 0 when there is none or it overflows.
    static qint64 episodeNameSortKey(const QString &text);

    const QList<QualityInfo> &listByType(MovieType type) const;
    // The distinct trimmed episode names of the type, ordered by number key, then by text.
    QStringList canonicalEpisodeNames(MovieType type) const;
    // The items of episode e, at most one per quality.
    QList<MovieInfo> getAllEpisodeItems(MovieType type, int e) const;
    int getEpisodesCount() const;
    int indexOfEpisode(MovieType type, const MovieInfo &item) const;
    QStringList getAllQualityCodes(MovieType type, int e) const;
    QStringList getAllQualities(MovieType type, int e) const;
    // [quality, qualityCode] of item q of the episode; empty when there is no such item.
    QStringList getEpisodeInfo(MovieType type, int e, int q) const;
    // q = -1 takes the default item (preference 3); "" when there is no such item.
    QString getLink(MovieType type, int e, int q) const;
    QString getName(MovieType type, int e) const;
    int getDefaultQualityIndex(MovieType type, int e, int preference) const;

    // One episode list holding every episode that any of the qualities has, best quality first.
    // Throws std::invalid_argument for an empty list.
    static QualityInfo mergeEpisodesAcrossQualities(const QList<QualityInfo> &qualities);

    bool operator==(const SeriesDownloadBox &) const = default;
};

struct Season
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(SeriesDownloadBox items MEMBER items)
public:
    QString name;
    SeriesDownloadBox items;

    static Season fromJson(const nlohmann::json &json);

    bool operator==(const Season &) const = default;
};
