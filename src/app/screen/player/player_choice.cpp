/*
 * Works out what the player opens and shows: the links, item texts, quality labels and default
 * quality of a film or an episode, plus the filtering, current row, default and labels of engine
 * tracks. For a series, the post readers go through season(), so a missing or out-of-range season
 * gives an empty result or -1. For a film, they read moviesDlbox. The track helpers skip the
 * engine ids "auto" and "no".
 */
#include "screen/player/player_choice.h"

#include <algorithm>

namespace PlayerChoice {

QUrl streamAddress(const QString &link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

const Season *season(const PostDetails &post, int season)
{
    if (!post.isSeries() || !post.seriesDlbox)
        return nullptr;
    const QList<Season> &seasons = *post.seriesDlbox;
    if (season < 0 || season >= seasons.size())
        return nullptr;
    // The pointer points into the post's season list, so it stays valid only while that post lives
    // unchanged.
    return &seasons[season];
}

QStringList itemInfo(const PostDetails &post, int seasonIndex, int episode, MovieType type, int quality)
{
    // A series reads the season's box with episode and quality; a film ignores season and episode,
    // and a post without the box it needs gives an empty list.
    if (post.isSeries()) {
        const Season *s = season(post, seasonIndex);
        return s ? s->items.getEpisodeInfo(type, episode, quality) : QStringList();
    }
    return post.moviesDlbox ? post.moviesDlbox->getItemInfo(type, quality) : QStringList();
}

QString link(const PostDetails &post, int seasonIndex, int episode, MovieType type, int quality)
{
    if (post.isSeries()) {
        const Season *s = season(post, seasonIndex);
        return s ? s->items.getLink(type, episode, quality) : QString();
    }
    return post.moviesDlbox ? post.moviesDlbox->getLink(type, quality) : QString();
}

QStringList qualityLabels(const PostDetails &post, int seasonIndex, int episode, MovieType type)
{
    if (post.isSeries()) {
        const Season *s = season(post, seasonIndex);
        return s ? s->items.getAllQualities(type, episode) : QStringList();
    }
    return post.moviesDlbox ? post.moviesDlbox->getQualities(type) : QStringList();
}

int defaultQuality(const PostDetails &post, int seasonIndex, int episode, MovieType type, int preference)
{
    if (post.isSeries()) {
        const Season *s = season(post, seasonIndex);
        return s ? s->items.getDefaultQualityIndex(type, episode, preference) : -1;
    }
    return post.moviesDlbox ? post.moviesDlbox->getDefaultQualityIndex(type, preference) : -1;
}

namespace {

bool isPseudoTrack(const MediaTrack &track)
{
    return track.id == QLatin1String("auto") || track.id == QLatin1String("no");
}

} // namespace

QList<MediaTrack> usableTracks(const QList<MediaTrack> &tracks)
{
    QList<MediaTrack> out;
    for (const MediaTrack &track : tracks) {
        if (!isPseudoTrack(track))
            out.append(track);
    }
    return out;
}

int currentTrackIndex(const QList<MediaTrack> &usable, const QString &currentId)
{
    // With "auto" the engine chooses by itself, so the default-flagged usable track is taken as
    // current; when nothing matches, in either branch, the result is -1.
    if (currentId == QLatin1String("auto")) {
        for (int i = 0; i < usable.size(); ++i) {
            if (usable[i].isDefault)
                return i;
        }
        return -1;
    }
    for (int i = 0; i < usable.size(); ++i) {
        if (usable[i].id == currentId)
            return i;
    }
    return -1;
}

std::optional<QString> defaultTrackId(const QList<MediaTrack> &tracks)
{
    // Two passes, so a default flag beats language: a default-flagged English track wins over a
    // Persian one listed earlier.
    for (const MediaTrack &track : tracks) {
        if (!isPseudoTrack(track) && track.isDefault)
            return track.id;
    }
    for (const MediaTrack &track : tracks) {
        // The code is lower-cased because the table holds lower-case codes only.
        if (!isPseudoTrack(track)
            && languageCodeToPersianName(track.language.toLower()) == QString::fromUtf8("فارسی"))
            return track.id;
    }
    return std::nullopt;
}

QString languageCodeToPersianName(const QString &code)
{
    // Two-letter codes and both three-letter forms (files carry either: "per" or "fas", "fre" or
    // "fra"), so an ordinary MP4's "eng" reads like "en".
    struct Entry
    {
        const char *codes[4];
        const char *name;
    };
    static const Entry table[] = {
        {{"fa", "per", "fas"}, "فارسی"},
        {{"und"}, "زبان اصلی"},
        {{"en", "mul", "eng"}, "انگلیسی"},
        {{"ar", "ara"}, "عربی"},
        {{"ko", "kor"}, "کره‌ای"},
        {{"ja", "jpn"}, "ژاپنی"},
        {{"es", "spa"}, "اسپانیایی"},
        {{"fr", "fre", "fra"}, "فرانسوی"},
        {{"de", "ger", "deu"}, "آلمانی"},
        {{"nl", "dut", "nld"}, "هلندی"},
        {{"tr", "tur"}, "ترکی"},
        {{"ta", "tam"}, "تمیل"},
        {{"ru", "rus"}, "روسی"},
    };
    for (const Entry &entry : table) {
        // Entries with fewer than four codes have their unused slots zero-initialised, so null
        // pointers are skipped.
        for (const char *known : entry.codes) {
            if (known && code == QLatin1String(known))
                return QString::fromUtf8(entry.name);
        }
    }
    return {};
}

QString trackDisplayName(const QString &title, const QString &language, const QString &id)
{
    const QString name = title.trimmed();
    if (!name.isEmpty()) {
        // A title carrying this marker is returned as is, without a language suffix.
        if (name.contains(QString::fromUtf8("زیرنویس افزوده")))
            return name;
        static const char *const dubbers[] = {"Gapfilm", "Alphamedia", "Alpha Media", "Soren", "Qualima",
                                              "Namava",  "Filimo",     "Fimnet",      "Avaje", "Glory",
                                              "Moasese", "Filmnet",    "IRIB",        "Dubbed"};
        // Matching is by case-insensitive substring, so any title containing one of these names
        // gets the Persian suffix, whatever its language code says.
        for (const char *dubber : dubbers) {
            if (name.contains(QLatin1String(dubber), Qt::CaseInsensitive))
                return name + QString::fromUtf8(" - فارسی");
        }
    }
    const QString languageName = languageCodeToPersianName(language.toLower());
    if (!name.isEmpty())
        return name + QStringLiteral(" - ") + languageName;
    // Without a title the language name is used, or the id when the code is unknown: language "xx"
    // and id "3" give "3".
    return languageName.isEmpty() ? id : languageName;
}

QString episodeLine(const PostDetails &post, int season, int episode, MovieType type)
{
    if (!post.seriesDlbox || post.seriesDlbox->isEmpty())
        return {};
    const QList<Season> &seasons = *post.seriesDlbox;
    // An out-of-range season is clamped, not rejected: season 7 of a post with 3 seasons shows the
    // third, and -1 shows the first.
    const Season &at = seasons[std::clamp(season, 0, static_cast<int>(seasons.size()) - 1)];
    return QString::fromUtf8("فصل ") + at.name + QString::fromUtf8(" - قسمت ") + at.items.getName(type, episode);
}

QString latinTitle(const QString &title)
{
    static const QString persian = QString::fromUtf8("اآبپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیئ");
    QString out;
    // Only the listed letters are dropped; digits, punctuation and spaces stay, and the result is
    // trimmed again because removed words leave spaces at the edges.
    for (const QChar c : title.trimmed()) {
        if (!persian.contains(c))
            out.append(c);
    }
    return out.trimmed();
}

} // namespace PlayerChoice
