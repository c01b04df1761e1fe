#pragma once

#include "core/route_extras.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/search/search_filter_chips.h"
#include "screen/search/search_options.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SearchBloc;
class TempDb;
class UiTimer;

// The search screen's own state and actions: the typed text and its 350 ms pause before a search,
// the sort, the advanced panel, the filters and their chips, and the launch preset. Talks to the
// bloc only through its events.
class SearchScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SearchBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
    Q_PROPERTY(RouteExtras::SearchFilters filters READ filters NOTIFY filtersChanged)
    Q_PROPERTY(QList<SearchFilterChipData> chips READ chips NOTIFY filtersChanged)
    Q_PROPERTY(QString orderLabel READ orderLabel NOTIFY filtersChanged)
    Q_PROPERTY(bool filtersApplied READ filtersApplied NOTIFY filtersChanged)
    Q_PROPERTY(bool advancedOpen READ advancedOpen NOTIFY advancedOpenChanged)
    Q_PROPERTY(bool showEmptyHint READ showEmptyHint NOTIFY filtersChanged)

public:
    static constexpr int kDebounceMs = 350;

    // The chips name their ids by the locator's TempDb.
    explicit SearchScreenController(QObject *parent = nullptr);

    SearchBloc *bloc() const { return m_bloc; }
    void setBloc(SearchBloc *bloc);
    QString heading() const { return m_heading; }
    const RouteExtras::SearchFilters &filters() const { return m_filters; }
    QList<SearchFilterChipData> chips() const;
    QString orderLabel() const;
    bool filtersApplied() const { return m_filtersApplied; }
    bool advancedOpen() const { return m_advancedOpen; }
    // Nothing applied and fewer than two characters typed.
    bool showEmptyHint() const;

    // The screen starts: with a SearchLaunchArgs its filters are searched at once; else the search
    // starts from nothing.
    Q_INVOKABLE void start(const QVariant &launch);
    // Every change of the field.
    Q_INVOKABLE void queryChanged(const QString &text);
    Q_INVOKABLE void orderChanged(const QString &orderBy);
    Q_INVOKABLE void toggleAdvanced();
    // A tap outside the open panel: closes it, applying nothing.
    Q_INVOKABLE void closeAdvanced();
    Q_INVOKABLE void advancedSubmit(const RouteExtras::SearchFilters &filters);
    // A chip's key (SearchFilterChipKey as an int).
    Q_INVOKABLE void removeChip(int key);

    // The sort keys and their labels, in menu order.
    static QList<SearchOption> sortEntries();
    static QString sortLabel(const QString &orderBy);

Q_SIGNALS:
    void blocChanged();
    void headingChanged();
    void filtersChanged();
    void advancedOpenChanged();

private:
    void searchTyped();

    std::shared_ptr<const TempDb> m_tempDb;
    QPointer<SearchBloc> m_bloc;
    UiTimer *m_debounce;
    QString m_heading;
    QString m_lastTyped;
    RouteExtras::SearchFilters m_filters;
    bool m_filtersApplied = false;
    bool m_advancedOpen = false;
};
