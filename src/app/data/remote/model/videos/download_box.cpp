/*
 * Reads the download boxes of films and seasons and answers the player's questions about them. A
 * film box holds, per kind of release, a flat list of files. A season box holds, per kind, a list
 * of qualities, each with its own episode list. Episodes are matched across qualities by trimmed
 * name and ordered by the first number in the name; unnamed episodes are matched by position. The
 * default quality comes from the priority heights of PlaybackQualityPrefs, and
 * mergeEpisodesAcrossQualities folds several qualities into one list under the same rules.
 */
#include "data/remote/model/videos/download_box.h"

#include "data/remote/model/videos/playback_quality_prefs.h"
#include "data/remote/model/json_reader.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace json_reader;

namespace {

// Blank or white-space names count as unnamed and go to the positional pass of the merge.
bool isNamed(const MovieInfo &item)
{
    return !item.name.trimmed().isEmpty();
}

// Key prefix for unnamed episodes in the merge, followed by their position, e.g. "__idx_2".
const QString kIdxPrefix = QStringLiteral("__idx_");

} // namespace

MovieInfo MovieInfo::fromJson(const nlohmann::json &json)
{
    requireObject(json, "movie_info");
    MovieInfo m;
    m.name = text(json, "name");
    m.link = text(json, "link");
    m.quality = text(json, "quality");
    m.mainQuality = text(json, "main_quality");
    m.qualityCode = text(json, "quality_code");
    m.subtitleTypes = text(json, "subtitle_types");
    m.encoder = text(json, "encoder");
    m.size = text(json, "size");
    return m;
}

// The fixed prefix with the trimmed name, or with n when the name is blank. Name " 05 " gives the
// prefix plus "05"; a blank name with n = 3 gives the prefix plus "3".
QString MovieInfo::episodeLabel(int n) const
{
    const QString trimmed = name.trimmed();
    return QStringLiteral("قسمت ") + (trimmed.isEmpty() ? QString::number(n) : trimmed);
}

QualityInfo QualityInfo::fromJson(const nlohmann::json &json)
{
    requireObject(json, "quality_info");
    QualityInfo q;
    q.quality = text(json, "quality");
    q.qualityCode = text(json, "quality_code");
    q.mainQuality = text(json, "main_quality");
    q.encoders = text(json, "encoders");
    q.subtitleTypes = text(json, "subtitle_types");
    q.size = text(json, "size");
    q.episodes = objectList<MovieInfo>(json, "episodes");
    return q;
}

// Makes two passes over the priority heights: first a height together with x264, then the height
// alone, each pass trying the heights in order. With heights ["1080", "720"] and mainQuality
// ["1080p x265", "720p x264"], the first pass returns 1. Empty input or no match gives 0, so
// callers check the range.
int defaultStreamQualityIndex(const QList<MovieInfo> &items, int preference)
{
    if (items.isEmpty())
        return 0;
    const QStringList heights = PlaybackQualityPrefs::priorityHeights(preference);
    const QString x264 = QStringLiteral("x264");
    for (const QString &height : heights) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString &main = items[i].mainQuality;
            if (main.contains(height) && main.contains(x264))
                return static_cast<int>(i);
        }
    }
    for (const QString &height : heights) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].mainQuality.contains(height))
                return static_cast<int>(i);
        }
    }
    return 0;
}

// --- film box ----------------------------------------------------------------------------------

MovieDownloadBox MovieDownloadBox::fromJson(const nlohmann::json &json)
{
    // Any kind missing from the answer reads as an empty list.
    requireObject(json, "movies_dlbox");
    MovieDownloadBox box;
    box.subtitle = objectList<MovieInfo>(json, "subtitle");
    box.dubbed = objectList<MovieInfo>(json, "dubbed");
    box.native = objectList<MovieInfo>(json, "native");
    box.screen = objectList<MovieInfo>(json, "screen");
    return box;
}

// The trailing return covers values outside the four listed kinds.
const QList<MovieInfo> &MovieDownloadBox::listByType(MovieType type) const
{
    switch (type) {
    case MovieType::dubbed: return dubbed;
    case MovieType::subtitle: return subtitle;
    case MovieType::native_: return native;
    case MovieType::screen: return screen;
    }
    return subtitle;
}

// Quality, quality code and encoder of the i-th file; an empty list when i is out of range.
QStringList MovieDownloadBox::getItemInfo(MovieType type, int i) const
{
    const auto &list = listByType(type);
    if (i < 0 || i >= list.size())
        return {};
    const MovieInfo &item = list[i];
    return {item.quality, item.qualityCode, item.encoder};
}

QString MovieDownloadBox::getLink(MovieType type, int i) const
{
    const auto &list = listByType(type);
    if (i < 0 || i >= list.size())
        return {};
    return list[i].link;
}

// Labels come in list order, so a label's index is the one getLink expects.
QStringList MovieDownloadBox::getQualities(MovieType type) const
{
    QStringList out;
    for (const MovieInfo &item : listByType(type))
        out.append(item.quality + QStringLiteral(" - ") + item.encoder);
    return out;
}

int MovieDownloadBox::getDefaultQualityIndex(MovieType type, int preference) const
{
    return defaultStreamQualityIndex(listByType(type), preference);
}

// --- season box --------------------------------------------------------------------------------

SeriesDownloadBox SeriesDownloadBox::fromJson(const nlohmann::json &json)
{
    requireObject(json, "series_dlbox");
    SeriesDownloadBox box;
    box.subtitle = objectList<QualityInfo>(json, "subtitle");
    box.dubbed = objectList<QualityInfo>(json, "dubbed");
    box.native = objectList<QualityInfo>(json, "native");
    box.screen = objectList<QualityInfo>(json, "screen");
    return box;
}

// Value of the first run of ASCII digits: "E12 part 3" gives 12. No digit, or a run past the range
// of qint64, gives 0; digits of other scripts are not counted.
qint64 SeriesDownloadBox::episodeNameSortKey(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && !(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')))
        ++i;
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        // Stops before value * 10 + digit could pass the maximum.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

const QList<QualityInfo> &SeriesDownloadBox::listByType(MovieType type) const
{
    switch (type) {
    case MovieType::dubbed: return dubbed;
    case MovieType::subtitle: return subtitle;
    case MovieType::native_: return native;
    case MovieType::screen: return screen;
    }
    return subtitle;
}

namespace {

// Compares the numeric key first, then code-unit order. "Ep 2" sorts before "Ep 10", and names
// without digits (key 0) sort before numbered ones.
bool nameLess(const QString &a, qint64 keyA, const QString &b, qint64 keyB)
{
    if (keyA != keyB)
        return keyA < keyB;
    return a < b; // UTF-16 code units
}

void sortByNameKey(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return nameLess(a, SeriesDownloadBox::episodeNameSortKey(a), b,
                        SeriesDownloadBox::episodeNameSortKey(b));
    });
}

} // namespace

// Collects distinct trimmed non-blank names across all qualities of the type in first-seen order,
// then stable-sorts them by nameLess.
QStringList SeriesDownloadBox::canonicalEpisodeNames(MovieType type) const
{
    QStringList names;
    QSet<QString> seen;
    for (const QualityInfo &quality : listByType(type)) {
        for (const MovieInfo &item : quality.episodes) {
            const QString name = item.name.trimmed();
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.insert(name);
            names.append(name);
        }
    }
    sortByNameKey(names);
    return names;
}

// Gives, for episode e of the type, one file per quality that has it; a negative e gives an empty
// list.
QList<MovieInfo> SeriesDownloadBox::getAllEpisodeItems(MovieType type, int e) const
{
    if (e < 0)
        return {};
    const auto &qualities = listByType(type);
    const QStringList names = canonicalEpisodeNames(type);
    // Matches by canonical name, taking the first episode of each quality with that name.
    // Qualities without it are skipped, so an index into the result need not match an index into
    // the qualities. With no name at e, or no match, e is taken as a position in each quality's
    // list instead.
    if (e < names.size()) {
        QList<MovieInfo> items;
        for (const QualityInfo &quality : qualities) {
            for (const MovieInfo &item : quality.episodes) {
                if (item.name.trimmed() == names[e]) {
                    items.append(item);
                    break;
                }
            }
        }
        if (!items.isEmpty())
            return items;
    }
    QList<MovieInfo> items;
    for (const QualityInfo &quality : qualities) {
        if (quality.episodes.size() > e)
            items.append(quality.episodes[e]);
    }
    return items;
}

// Largest count among the four kinds. Per kind, it is the number of distinct names, or the longest
// list when none is named. Dubbed with 10 names and subtitle with 12 unnamed files gives 12.
int SeriesDownloadBox::getEpisodesCount() const
{
    qsizetype best = 0;
    for (MovieType type : {MovieType::dubbed, MovieType::subtitle, MovieType::screen, MovieType::native_}) {
        qsizetype count = canonicalEpisodeNames(type).size();
        if (count == 0) {
            for (const QualityInfo &quality : listByType(type))
                count = std::max(count, quality.episodes.size());
        }
        best = std::max(best, count);
    }
    return static_cast<int>(best);
}

// -1 for a blank name or one not among the canonical names.
int SeriesDownloadBox::indexOfEpisode(MovieType type, const MovieInfo &item) const
{
    const QString name = item.name.trimmed();
    if (name.isEmpty())
        return -1;
    return static_cast<int>(canonicalEpisodeNames(type).indexOf(name));
}

QStringList SeriesDownloadBox::getAllQualityCodes(MovieType type, int e) const
{
    QStringList out;
    for (const MovieInfo &item : getAllEpisodeItems(type, e))
        out.append(item.qualityCode);
    return out;
}

QStringList SeriesDownloadBox::getAllQualities(MovieType type, int e) const
{
    QStringList out;
    for (const MovieInfo &item : getAllEpisodeItems(type, e))
        out.append(item.quality + QStringLiteral(" - ") + item.encoder);
    return out;
}

QStringList SeriesDownloadBox::getEpisodeInfo(MovieType type, int e, int q) const
{
    const QList<MovieInfo> items = getAllEpisodeItems(type, e);
    if (q < 0 || q >= items.size())
        return {};
    return {items[q].quality, items[q].qualityCode};
}

QString SeriesDownloadBox::getLink(MovieType type, int e, int q) const
{
    const QList<MovieInfo> items = getAllEpisodeItems(type, e);
    // -1 asks for the default quality, with preference 3.
    if (q == -1)
        q = defaultStreamQualityIndex(items, 3);
    if (q < 0 || q >= items.size())
        return {};
    return items[q].link;
}

QString SeriesDownloadBox::getName(MovieType type, int e) const
{
    const QList<MovieInfo> items = getAllEpisodeItems(type, e);
    if (items.isEmpty())
        return {};
    // The default index is inside items here, as items is not empty.
    return items[defaultStreamQualityIndex(items, 3)].name;
}

int SeriesDownloadBox::getDefaultQualityIndex(MovieType type, int e, int preference) const
{
    return defaultStreamQualityIndex(getAllEpisodeItems(type, e), preference);
}

QualityInfo SeriesDownloadBox::mergeEpisodesAcrossQualities(const QList<QualityInfo> &qualities)
{
    // Throws std::invalid_argument on an empty list; a single quality comes back unchanged.
    if (qualities.isEmpty())
        throw std::invalid_argument("qualities must not be empty");
    if (qualities.size() == 1)
        return qualities.first();

    // Qualities rank by the number in mainQuality, or in quality when that is blank, highest
    // first. "1080p" goes before "720p", and ties keep input order.
    auto rankOf = [](const QualityInfo &q) {
        QString text = q.mainQuality.trimmed();
        if (text.isEmpty())
            text = q.quality;
        return episodeNameSortKey(text.trimmed());
    };
    QList<const QualityInfo *> ranked;
    for (const QualityInfo &q : qualities)
        ranked.append(&q);
    std::stable_sort(ranked.begin(), ranked.end(), [&](const QualityInfo *a, const QualityInfo *b) {
        return rankOf(*a) > rankOf(*b);
    });

    QStringList keys;
    QHash<QString, MovieInfo> stored;
    // The highest-ranked item for a key is kept, unless it has no link and a later one has.
    auto consider = [&](const QString &key, const MovieInfo &item) {
        auto it = stored.find(key);
        if (it == stored.end()) {
            stored.insert(key, item);
            keys.append(key);
        } else if (it->link.isEmpty() && !item.link.isEmpty()) {
            *it = item;
        }
    };

    for (const QualityInfo *q : ranked) {
        for (const MovieInfo &item : q->episodes) {
            const QString name = item.name.trimmed();
            if (!name.isEmpty())
                consider(name, item);
        }
    }

    qsizetype longest = 0;
    for (const QualityInfo *q : ranked)
        longest = std::max(longest, q->episodes.size());
    // For each position k, takes among the unnamed episodes at k the first ranked one with a link,
    // else the first ranked one at all.
    for (qsizetype k = 0; k < longest; ++k) {
        const MovieInfo *chosen = nullptr;
        for (const QualityInfo *q : ranked) {
            if (q->episodes.size() <= k || isNamed(q->episodes[k]))
                continue;
            const MovieInfo &item = q->episodes[k];
            if (!item.link.isEmpty()) {
                chosen = &item;
                break;
            }
            if (!chosen)
                chosen = &item;
        }
        if (chosen)
            consider(kIdxPrefix + QString::number(k), *chosen);
    }

    auto idxNumber = [](const QString &key) {
        bool ok = false;
        const qlonglong n = key.mid(kIdxPrefix.size()).toLongLong(&ok);
        return ok ? n : 0;
    };
    // Named keys come first in nameLess order, then positional keys by number: ["Ep 10",
    // "__idx_0", "Ep 2"] becomes ["Ep 2", "Ep 10", "__idx_0"].
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        const bool aIdx = a.startsWith(kIdxPrefix);
        const bool bIdx = b.startsWith(kIdxPrefix);
        if (aIdx != bIdx)
            return !aIdx;
        if (aIdx)
            return idxNumber(a) < idxNumber(b);
        return nameLess(a, episodeNameSortKey(a), b, episodeNameSortKey(b));
    });

    // Quality metadata comes from the highest-ranked quality only.
    const QualityInfo &best = *ranked.first();
    QualityInfo merged;
    merged.quality = best.quality;
    merged.qualityCode = best.qualityCode;
    merged.mainQuality = best.mainQuality;
    merged.encoders = best.encoders;
    merged.subtitleTypes = best.subtitleTypes;
    merged.size = best.size;
    for (const QString &key : keys)
        merged.episodes.append(stored.value(key));
    return merged;
}

Season Season::fromJson(const nlohmann::json &json)
{
    requireObject(json, "season");
    Season s;
    s.name = text(json, "name");
    // Absent or null items read as an empty box.
    s.items = object<SeriesDownloadBox>(json, "items");
    return s;
}
