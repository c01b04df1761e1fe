#pragma once

#include "core/route_extras.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class TempDb;

// The kinds of filter chip, in the order the chips are shown. No chip is built with `network`.
enum class SearchFilterChipKey { type, genre, imdb, country, language, ageRate, network, actor, director, dubbed, yearFrom, yearTo };

// QML reads a chip as `searchFilterChip`: its key as an int and its label.
struct SearchFilterChipData
{
    Q_GADGET
    QML_VALUE_TYPE(searchFilterChip)
    Q_PROPERTY(int key READ keyValue)
    Q_PROPERTY(QString label MEMBER label)
public:
    SearchFilterChipKey key = SearchFilterChipKey::type;
    QString label;
    int keyValue() const { return int(key); }
    bool operator==(const SearchFilterChipData &) const = default;
};

// One chip per active filter, in key order; genre, country and language only when the lookups of
// `tempDb` know the id by a non-empty name.
QList<SearchFilterChipData> buildSearchFilterChips(const RouteExtras::SearchFilters &filters, const TempDb &tempDb);

// A copy with that key's filter cleared; every other field, the sort included, kept.
RouteExtras::SearchFilters clearSearchFilterChip(RouteExtras::SearchFilters filters, SearchFilterChipKey key);

// The labels of the title kinds ("movies" → "فیلم" …); other values unchanged.
QString searchTypeLabel(const QString &type);
