/*
 * Supplies the search form's option tables from the shared TempDb and converts between the form's
 * keys and filter values. Each table is a list of key and label pairs, most headed by an "all"
 * entry. labelOf finds a label by its key, typeKeyOf and ageRateIdOf map filter values back to
 * keys, and buildFilters turns the form's keys into SearchFilters.
 */
#include "screen/search/search_options.h"

#include "data/local/temp_db.h"
#include "screen/search/search_screen_controller.h"
#include "utils/locator.h"

#include <QDate>
#include <QQmlEngine>

namespace {

const QString kAll = QString::fromUtf8("همه");

SearchOption entry(const QVariant &key, const QString &label)
{
    return {key, label};
}

template <typename Entry>
QList<SearchOption> withAll(const QList<Entry> &entries, int allKey)
{
    // The "all" entry leads with allKey, so 0 (or -1 for age rates) means no filter; the table's
    // own order follows it.
    QList<SearchOption> out{entry(allKey, kAll)};
    for (const Entry &e : entries)
        out.append(entry(e.id, e.name));
    return out;
}

// The index is the type key used in types(): 0 means no type and 1 to 4 are the kinds, so
// typeKeyOf and buildFilters index this array directly.
const char *const kTypeValues[] = {"", "movies", "series", "animations", "anime"};

} // namespace

SearchOptions::SearchOptions(std::shared_ptr<const TempDb> tempDb, QObject *parent)
    : QObject(parent), m_tempDb(std::move(tempDb))
{
}

SearchOptions *SearchOptions::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine is the parent, so the instance lives and dies with it.
    return new SearchOptions(locator().getShared<TempDb>(), engine);
}

QList<SearchOption> SearchOptions::genres() const { return withAll(m_tempDb->genres, 0); }
// Age rates use -1 for "all", the same none value that ageRateIdOf returns and buildFilters skips.
QList<SearchOption> SearchOptions::ageRates() const { return withAll(m_tempDb->ageRates, -1); }
QList<SearchOption> SearchOptions::languages() const { return withAll(m_tempDb->languages, 0); }
QList<SearchOption> SearchOptions::countries() const { return withAll(m_tempDb->contries, 0); }

QList<SearchOption> SearchOptions::types() const
{
    return {entry(0, kAll), entry(1, QString::fromUtf8("فیلم")), entry(2, QString::fromUtf8("سریال")),
            entry(3, QString::fromUtf8("انیمیشن")), entry(4, QString::fromUtf8("انیمه"))};
}

QList<SearchOption> SearchOptions::imdbs() const
{
    QList<SearchOption> out{entry(0, QString::fromUtf8("همه امتیاز ها"))};
    // Thresholds from 9 down to 5, after the "all ratings" entry keyed 0.
    for (int rating = 9; rating >= 5; --rating)
        out.append(entry(rating, QString::fromUtf8("بالای ") + QString::number(rating)));
    return out;
}

QList<SearchOption> SearchOptions::sortEntries() const
{
    return SearchScreenController::sortEntries();
}

QList<SearchOption> SearchOptions::years() const
{
    QList<SearchOption> out{entry(0, kAll)};
    // Runs from the current year down to 1950 inclusive and is recomputed on each call, so the
    // list grows by one entry each new year.
    for (int year = QDate::currentDate().year(); year >= 1950; --year)
        out.append(entry(year, QString::number(year)));
    return out;
}

QString SearchOptions::labelOf(const QList<SearchOption> &table, const QVariant &key, const QString &fallback) const
{
    for (const SearchOption &row : table) {
        // Keys match by QVariant equality or by their string forms, so an int 5 finds a row keyed
        // "5" and the other way round; the first match wins, and no match gives the fallback.
        if (row.key == key || row.key.toString() == key.toString())
            return row.label;
    }
    return fallback;
}

int SearchOptions::typeKeyOf(const QString &type) const
{
    // Starts at 1 so the empty string at index 0 never matches; an unknown or empty type gives 0.
    for (int key = 1; key < 5; ++key) {
        if (type == QLatin1String(kTypeValues[key]))
            return key;
    }
    return 0;
}

int SearchOptions::ageRateIdOf(const QString &ageRate) const
{
    if (ageRate.isEmpty())
        return -1;
    for (const Taxonomy &rate : m_tempDb->ageRates) {
        // Matches by name or by the id written as text; the first match wins, and no match gives
        // -1.
        if (rate.name == ageRate || QString::number(rate.id) == ageRate)
            return rate.id;
    }
    return -1;
}

RouteExtras::SearchFilters SearchOptions::buildFilters(int typeKey, int genreId, int imdb, const QString &orderBy,
                                                       int country, int language, int ageRateId, bool isDubbed,
                                                       int yearFrom, int yearTo, const QString &actor,
                                                       const QString &director) const
{
    RouteExtras::SearchFilters f;
    // Any key outside 1 to 4, 0 included, gives an empty type.
    f.type = typeKey >= 1 && typeKey <= 4 ? QString::fromLatin1(kTypeValues[typeKey]) : QString();
    f.genreId = genreId;
    f.imdb = imdb;
    f.orderBy = orderBy;
    f.country = country;
    f.language = language;
    // An id that is not in the table leaves ageRate empty, the same as -1.
    if (ageRateId != -1) {
        for (const Taxonomy &rate : m_tempDb->ageRates) {
            if (rate.id == ageRateId) {
                f.ageRate = rate.name;
                break;
            }
        }
    }
    f.network = 0;
    f.actor = actor.trimmed();
    f.director = director.trimmed();
    f.isDubbed = isDubbed;
    f.yearFrom = yearFrom;
    f.yearTo = yearTo;
    return f;
}
