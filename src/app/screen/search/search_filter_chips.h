#pragma once

#include "core/route_extras.h"

#include <QList>
#include <QString>

class TempDb;

// The kinds of filter chip, in the order the chips are shown. No chip is built with `network`.
enum class SearchFilterChipKey { type, genre, imdb, country, language, ageRate, network, actor, director, dubbed, yearFrom, yearTo };

struct SearchFilterChipData
{
    SearchFilterChipKey key;
    QString label;
    bool operator==(const SearchFilterChipData &) const = default;
};

// One chip per active filter, in key order; genre, country and language only when the lookups of
// `tempDb` know the id by a non-empty name.
QList<SearchFilterChipData> buildSearchFilterChips(const RouteExtras::SearchFilters &filters, const TempDb &tempDb);

// A copy with that key's filter cleared; every other field, the sort included, kept.
RouteExtras::SearchFilters clearSearchFilterChip(RouteExtras::SearchFilters filters, SearchFilterChipKey key);

// The labels of the title kinds ("movies" → "فیلم" …); other values unchanged.
QString searchTypeLabel(const QString &type);
