#pragma once

#include "core/route_extras.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

// One row of an option table: its key (an id, a rating or a year as an int; a sort as its text) and
// its label. QML reads it as `searchOption`.
struct SearchOption
{
    Q_GADGET
    QML_VALUE_TYPE(searchOption)
    Q_PROPERTY(QVariant key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
public:
    QVariant key;
    QString label;
    bool operator==(const SearchOption &) const = default;
};

class QQmlEngine;
class QJSEngine;
class TempDb;

// The advanced panel's option tables (in display order; the lookups rebuilt from
// TempDb on every call, the years from the clock) and its conversions (QML: SearchOptions).
class SearchOptions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    SearchOptions(std::shared_ptr<const TempDb> tempDb, QObject *parent);
    // QML's, over the locator's TempDb.
    static SearchOptions *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE QList<SearchOption> genres() const;
    Q_INVOKABLE QList<SearchOption> ageRates() const;
    Q_INVOKABLE QList<SearchOption> types() const;
    Q_INVOKABLE QList<SearchOption> imdbs() const;
    Q_INVOKABLE QList<SearchOption> languages() const;
    Q_INVOKABLE QList<SearchOption> countries() const;
    Q_INVOKABLE QList<SearchOption> sortEntries() const;
    // "همه", then the current year down to 1950.
    Q_INVOKABLE QList<SearchOption> years() const;

    // The label of a key in a table; `fallback` when the key is not there.
    Q_INVOKABLE QString labelOf(const QList<SearchOption> &table, const QVariant &key, const QString &fallback) const;

    // Opening the panel: the title kind's key of a type, the age rating's id of a name (or of an id
    // written in decimal), -1 when none.
    Q_INVOKABLE int typeKeyOf(const QString &type) const;
    Q_INVOKABLE int ageRateIdOf(const QString &ageRate) const;

    // Submitting: the filters of the panel's working values; the age rating goes by name.
    Q_INVOKABLE RouteExtras::SearchFilters buildFilters(int typeKey, int genreId, int imdb, const QString &orderBy,
                                                        int country, int language, int ageRateId, bool isDubbed,
                                                        int yearFrom, int yearTo, const QString &actor,
                                                        const QString &director) const;
    Q_INVOKABLE RouteExtras::SearchFilters defaultFilters() const { return {}; }

private:
    std::shared_ptr<const TempDb> m_tempDb;
};
