#pragma once

#include <QList>

#include <algorithm>

// What a list holds, as the keys of its records in order: one QCOMPARE shows a whole list.
using Keys = QList<int>;

// from, from + 1, …, to.
inline Keys range(int from, int to)
{
    Keys out;
    for (int k = from; k <= to; ++k)
        out.append(k);
    return out;
}

inline Keys sorted(Keys keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The key of each record, in the list's order.
template <typename Records, typename KeyOf>
Keys keysOf(const Records &records, KeyOf keyOf)
{
    Keys out;
    for (const auto &record : records)
        out.append(int(keyOf(record)));
    return out;
}

// A record's key is its id; a test keys other records with an overload of keyOf beside them.
template <typename Record>
    requires requires(const Record &record) { record.id; }
int keyOf(const Record &record)
{
    return int(record.id);
}

// The keys of a list of records, in its order.
template <typename Records>
    requires requires(const Records &records) { keyOf(*records.begin()); }
Keys keysOf(const Records &records)
{
    return keysOf(records, [](const auto &record) { return keyOf(record); });
}

// The keys of a list bloc's rows, in the model's order.
template <typename ListBloc>
    requires requires(const ListBloc &bloc) { bloc.model().items(); }
Keys keysOf(const ListBloc &bloc)
{
    return keysOf(bloc.model().items(), [](const auto &item) { return keyOf(item); });
}
