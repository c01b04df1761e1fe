/*
 * Turns search filters into labelled chips and clears one filter per chip. buildSearchFilterChips
 * reads each field that differs from its empty value and looks ids up in the TempDb tables for
 * names. clearSearchFilterChip resets the field a chip's key stands for. searchTypeLabel gives the
 * type chip its wording.
 */
#include "screen/search/search_filter_chips.h"

#include "data/local/temp_db.h"

namespace {

// A linear search by id that returns the first match's name. When no entry has the id it returns
// an empty string, which makes the caller skip the chip.
template <typename Entry>
QString nameIn(const QList<Entry> &entries, int id)
{
    for (const Entry &entry : entries) {
        if (entry.id == id)
            return entry.name;
    }
    return {};
}

} // namespace

QString searchTypeLabel(const QString &type)
{
    if (type == QLatin1String("movies"))
        return QString::fromUtf8("فیلم");
    if (type == QLatin1String("series"))
        return QString::fromUtf8("سریال");
    if (type == QLatin1String("animations"))
        return QString::fromUtf8("انیمیشن");
    if (type == QLatin1String("anime"))
        return QString::fromUtf8("انیمه");
    // Unknown types come back unchanged, so they still show in raw form.
    return type;
}

QList<SearchFilterChipData> buildSearchFilterChips(const RouteExtras::SearchFilters &f, const TempDb &tempDb)
{
    using Key = SearchFilterChipKey;
    QList<SearchFilterChipData> chips;
    const auto add = [&chips](Key key, const QString &label) { chips.append({key, label}); };
    if (!f.type.isEmpty())
        add(Key::type, QString::fromUtf8("نوع: ") + searchTypeLabel(f.type));
    // Id 0 means no filter, and an id the table lacks also yields no chip; for example, genreId 7
    // with no genre 7 is silently left out.
    if (f.genreId != 0) {
        const QString name = nameIn(tempDb.genres, f.genreId);
        if (!name.isEmpty())
            add(Key::genre, QString::fromUtf8("ژانر: ") + name);
    }
    if (f.imdb != 0)
        add(Key::imdb, QString::fromUtf8("امتیاز IMDb: بالای ") + QString::number(f.imdb));
    if (f.country != 0) {
        const QString name = nameIn(tempDb.contries, f.country);
        if (!name.isEmpty())
            add(Key::country, QString::fromUtf8("کشور: ") + name);
    }
    if (f.language != 0) {
        const QString name = nameIn(tempDb.languages, f.language);
        if (!name.isEmpty())
            add(Key::language, QString::fromUtf8("زبان: ") + name);
    }
    if (!f.ageRate.isEmpty())
        add(Key::ageRate, QString::fromUtf8("رده سنی: ") + f.ageRate);
    // Actor and director count only when not blank after trimming, and their labels show the
    // trimmed text; ageRate is used as it is.
    if (!f.actor.trimmed().isEmpty())
        add(Key::actor, QString::fromUtf8("بازیگر: ") + f.actor.trimmed());
    if (!f.director.trimmed().isEmpty())
        add(Key::director, QString::fromUtf8("کارگردان: ") + f.director.trimmed());
    if (f.isDubbed)
        add(Key::dubbed, QString::fromUtf8("فقط دوبله"));
    // The two year bounds are shown separately and never checked against each other, so yearFrom
    // 2020 with yearTo 2010 gives both chips.
    if (f.yearFrom != 0)
        add(Key::yearFrom, QString::fromUtf8("از سال: ") + QString::number(f.yearFrom));
    if (f.yearTo != 0)
        add(Key::yearTo, QString::fromUtf8("تا سال: ") + QString::number(f.yearTo));
    return chips;
}

RouteExtras::SearchFilters clearSearchFilterChip(RouteExtras::SearchFilters f, SearchFilterChipKey key)
{
    using Key = SearchFilterChipKey;
    switch (key) {
    case Key::type: f.type.clear(); break;
    case Key::genre: f.genreId = 0; break;
    case Key::imdb: f.imdb = 0; break;
    case Key::country: f.country = 0; break;
    case Key::language: f.language = 0; break;
    case Key::ageRate: f.ageRate.clear(); break;
    // Network never gets a chip, so its key leaves the fields as they are here.
    case Key::network: break;
    case Key::actor: f.actor.clear(); break;
    case Key::director: f.director.clear(); break;
    case Key::dubbed: f.isDubbed = false; break;
    case Key::yearFrom: f.yearFrom = 0; break;
    case Key::yearTo: f.yearTo = 0; break;
    }
    // Every copy leaves with network 0 whatever the key, the same value SearchBloc sets on a
    // submit.
    f.network = 0;
    return f;
}
