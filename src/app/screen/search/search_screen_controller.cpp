/*
 * Keeps the search screen's view state and turns its actions into SearchBloc events. Typed text
 * waits for the debounce timer, whose timeout sends the latest text as a query. Sort changes,
 * panel submissions and chip removals update m_filters and reach the bloc at once. Each filter
 * change emits filtersChanged, which also refreshes the chips, sort label, applied flag and empty
 * hint. Actions reach the bloc only once setBloc has given one, so start() must come after it.
 */
#include "screen/search/search_screen_controller.h"

#include "data/local/temp_db.h"
#include "screen/search/bloc/search_bloc.h"
#include "utils/locator.h"
#include "utils/ui_timer.h"

SearchScreenController::SearchScreenController(QObject *parent)
    : QObject(parent), m_tempDb(locator().getShared<TempDb>()), m_debounce(UiTimerSource::current().createTimer(this))
{
    // searchTyped reads m_lastTyped when the timer fires, not when it was started, so it sends the
    // text as it stands then.
    connect(m_debounce, &UiTimer::timeout, this, &SearchScreenController::searchTyped);
}

void SearchScreenController::setBloc(SearchBloc *bloc)
{
    if (bloc == m_bloc)
        return;
    m_bloc = bloc;
    Q_EMIT blocChanged();
}

QList<SearchFilterChipData> SearchScreenController::chips() const
{
    return buildSearchFilterChips(m_filters, *m_tempDb);
}

QList<SearchOption> SearchScreenController::sortEntries()
{
    QList<SearchOption> out;
    // These keys are the orderBy values sent to the bloc; "date", like any unknown key, gets
    // sortLabel's final label.
    for (const char *key : {"date", "modified", "release", "imdb_rate", "popular"})
        out.append({QString::fromLatin1(key), sortLabel(QString::fromLatin1(key))});
    return out;
}

QString SearchScreenController::sortLabel(const QString &orderBy)
{
    if (orderBy == QLatin1String("modified"))
        return QString::fromUtf8("به‌روز‌ترین");
    if (orderBy == QLatin1String("release"))
        return QString::fromUtf8("سال انتشار");
    if (orderBy == QLatin1String("imdb_rate"))
        return QString::fromUtf8("امتیاز IMDb");
    if (orderBy == QLatin1String("popular"))
        return QString::fromUtf8("محبوب‌ترین");
    return QString::fromUtf8("جدید‌ترین ها");
}

QString SearchScreenController::orderLabel() const
{
    return sortLabel(m_filters.orderBy);
}

bool SearchScreenController::showEmptyHint() const
{
    // trimmed() makes whitespace-only text count as nothing typed, so "  a " is one character and,
    // with no filters applied, shows the hint.
    return !m_filtersApplied && m_lastTyped.trimmed().size() < SearchBloc::kMinQueryLength;
}

void SearchScreenController::start(const QVariant &launch)
{
    if (!m_bloc)
        return;
    if (launch.metaType() == QMetaType::fromType<RouteExtras::SearchLaunchArgs>()) {
        const auto args = launch.value<RouteExtras::SearchLaunchArgs>();
        m_heading = args.title;
        m_filters = args.filters;
        m_filtersApplied = true;
        Q_EMIT headingChanged();
        Q_EMIT filtersChanged();
        m_bloc->submitFilters(QString(), m_filters);
        return;
    }
    m_bloc->reset();
}

void SearchScreenController::queryChanged(const QString &text)
{
    m_lastTyped = text;
    // Text long enough to search becomes the search, so the filters stop counting as applied;
    // shorter text leaves the flag as it was.
    if (text.trimmed().size() >= SearchBloc::kMinQueryLength)
        m_filtersApplied = false;
    Q_EMIT filtersChanged();
    m_debounce->start(kDebounceMs, false);
}

void SearchScreenController::searchTyped()
{
    if (m_bloc)
        m_bloc->query(m_lastTyped);
}

void SearchScreenController::orderChanged(const QString &orderBy)
{
    m_filters.orderBy = orderBy;
    Q_EMIT filtersChanged();
    if (m_bloc)
        m_bloc->changeOrder(orderBy);
}

void SearchScreenController::toggleAdvanced()
{
    m_advancedOpen = !m_advancedOpen;
    Q_EMIT advancedOpenChanged();
}

void SearchScreenController::closeAdvanced()
{
    if (!m_advancedOpen)
        return;
    m_advancedOpen = false;
    Q_EMIT advancedOpenChanged();
}

void SearchScreenController::advancedSubmit(const RouteExtras::SearchFilters &filters)
{
    m_filters = filters;
    // network is cleared on each panel submission, so a value carried in by a launch preset does
    // not survive it.
    m_filters.network = 0;
    m_filtersApplied = true;
    closeAdvanced();
    Q_EMIT filtersChanged();
    if (m_bloc)
        m_bloc->submitFilters(m_lastTyped, m_filters);
}

void SearchScreenController::removeChip(int key)
{
    m_filters = clearSearchFilterChip(m_filters, SearchFilterChipKey(key));
    // With no chip filter left and too little text there is nothing to search, so the bloc is
    // reset instead of searching with empty filters.
    const bool shortText = m_lastTyped.trimmed().size() < SearchBloc::kMinQueryLength;
    if (!m_filters.hasChipFilters() && shortText)
        m_filtersApplied = false;
    Q_EMIT filtersChanged();
    if (!m_bloc)
        return;
    if (!m_filters.hasChipFilters() && shortText)
        m_bloc->reset();
    else
        m_bloc->submitFilters(m_lastTyped, m_filters);
}
