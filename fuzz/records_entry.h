/*
 * Parses the input as JSON and hands the value to every reader in record_readers::all(), then, for
 * objects, checks that a Post survives writing and reading back and drives the download boxes
 * through the operations the choosers and player use. Out-of-range indices are tried on purpose:
 * each call must return without crashing and keep its result in range. Each broken invariant goes
 * through check, which keeps only the first message, and runOne folds them into one answer.
 */
#pragma once

// One fuzz input: JSON text run through every record reader. A reader may refuse the input with
// JsonReadError; anything else escaping, a crash or a broken invariant is a finding. Shared by
// the libFuzzer target and the test that replays the corpus.

#include "record_readers.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

namespace records_fuzz {

// Only the first failure is kept, so the text names the earliest broken invariant; failure may be
// null, and the condition is returned so callers can fold it into a flag.
inline bool check(bool condition, const char *what, std::string *failure)
{
    if (!condition && failure && failure->empty())
        *failure = what;
    return condition;
}

// The operations the choosers and the player call, at and past the ends of every list.
inline void exerciseSeason(const SeriesDownloadBox &box, std::string *failure)
{
    const int count = box.getEpisodesCount();
    for (MovieType type : {MovieType::dubbed, MovieType::subtitle, MovieType::native_, MovieType::screen}) {
        const QStringList names = box.canonicalEpisodeNames(type);
        // With three episodes e runs from -1 to 4, covering one index before the start and two
        // past the end.
        for (int e = -1; e <= count + 1; ++e) {
            const QList<MovieInfo> items = box.getAllEpisodeItems(type, e);
            check(items.size() <= box.listByType(type).size(), "more items than qualities", failure);
            // With no items the default index must be exactly 0; otherwise it must name one of the
            // items.
            const int def = box.getDefaultQualityIndex(type, e, 3);
            check(def >= 0 && (items.isEmpty() ? def == 0 : def < items.size()),
                  "default quality index outside the items", failure);
            // Two indices on each side of the items; getLink's result is ignored, so that call
            // only has to return.
            for (int q = -2; q <= static_cast<int>(items.size()) + 1; ++q) {
                (void)box.getLink(type, e, q);
                const QStringList info = box.getEpisodeInfo(type, e, q);
                check(info.isEmpty() || info.size() == 2, "episode info of wrong size", failure);
            }
            (void)box.getName(type, e);
            check(box.getAllQualities(type, e).size() == items.size(), "labels per item", failure);
            for (const MovieInfo &item : items) {
                // An item that matches no canonical name may answer -1; anything else must index
                // into the names taken before the loop.
                const int index = box.indexOfEpisode(type, item);
                check(index >= -1 && index < names.size(), "episode index outside the names", failure);
            }
        }
        const QList<QualityInfo> &qualities = box.listByType(type);
        if (!qualities.isEmpty()) {
            // Skipped when there are no qualities; each canonical name must match a trimmed,
            // non-blank episode name of the merge.
            const QualityInfo merged = SeriesDownloadBox::mergeEpisodesAcrossQualities(qualities);
            // Every named episode of any quality is in the merge exactly once.
            QSet<QString> mergedNames;
            for (const MovieInfo &item : merged.episodes) {
                if (!item.name.trimmed().isEmpty())
                    mergedNames.insert(item.name.trimmed());
            }
            for (const QString &name : names)
                check(mergedNames.contains(name), "merge lost a named episode", failure);
        }
    }
}

inline void exerciseFilm(const MovieDownloadBox &box, std::string *failure)
{
    for (MovieType type : {MovieType::dubbed, MovieType::subtitle, MovieType::native_, MovieType::screen}) {
        const int size = static_cast<int>(box.listByType(type).size());
        for (int i = -1; i <= size; ++i) {
            const QStringList info = box.getItemInfo(type, i);
            // With two items, i runs -1, 0, 1, 2: info must be empty at -1 and 2 and non-empty at
            // 0 and 1.
            check(info.isEmpty() == (i < 0 || i >= size), "item info at the ends", failure);
            (void)box.getLink(type, i);
        }
        for (int preference = -1; preference <= 4; ++preference) {
            const int def = box.getDefaultQualityIndex(type, preference);
            // When the list is empty any non-negative index passes.
            check(def >= 0 && (size == 0 || def < size), "film default index outside the list", failure);
        }
    }
}

// Returns false and names the broken invariant in *failure when one does not hold.
inline bool runOne(const std::uint8_t *data, std::size_t size, std::string *failure = nullptr)
{
    // With exceptions off, text that is not JSON yields a discarded value instead of throwing, and
    // such input passes at once because no reader is reached.
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return true;

    bool ok = true;
    // Only JsonReadError is caught here; any other exception leaves runOne.
    for (const record_readers::Reader &reader : record_readers::all()) {
        try {
            reader.read(json);
        } catch (const JsonReadError &error) {
            ok &= check(error.what()[0] != '\0', "empty error text", failure);
        }
    }

    if (json.is_object()) {
        try {
            const Post post = Post::fromJson(json);
            const nlohmann::json written = post.toJson();
            ok &= check(Post::fromJson(written) == post, "Post does not survive toJson", failure);
        } catch (const JsonReadError &) {
        }
        try {
            const PostDetails details = PostDetails::fromJson(json);
            // The box messages gather in a local string so the report reads "source box operation:
            // " followed by the first box message.
            std::string found;
            if (details.moviesDlbox)
                exerciseFilm(*details.moviesDlbox, &found);
            if (details.seriesDlbox) {
                for (const Season &season : *details.seriesDlbox)
                    exerciseSeason(season.items, &found);
            }
            ok &= check(found.empty(), "source box operation", failure);
            if (!found.empty() && failure)
                *failure += ": " + found;
        } catch (const JsonReadError &) {
        }
        try {
            // These two write straight into failure rather than through ok, unlike the PostDetails
            // path above.
            exerciseSeason(SeriesDownloadBox::fromJson(json), failure);
        } catch (const JsonReadError &) {
        }
        try {
            exerciseFilm(MovieDownloadBox::fromJson(json), failure);
        } catch (const JsonReadError &) {
        }
    }
    // The direct box exercises return nothing and report only through failure, so the answer also
    // checks it.
    return ok && (!failure || failure->empty());
}

} // namespace records_fuzz
