#pragma once

#include "core/paged_list_bloc.h"
#include "core/route_extras.h"
#include "data/remote/model/videos/post.h"
#include "screen/search/bloc/search_event.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class CancelToken;
class VideoRepository;

// Search results by text and filters, page by page. A new first page (a query, a submit, a new
// order) cancels the request in flight, whose answer is then dropped; a text of fewer than two
// characters never reaches the service and puts the search back to its start. A page of fewer than
// ten titles, or one with no title not shown yet, is the last. The state is the paged list's;
// LoadingMore stands for the results shown while the next page loads.
class SearchBloc : public PagedListBloc<Post, PagedListState, SearchEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{10, PagedTrigger::NearEnd};

    static constexpr int kMinQueryLength = 2;

    explicit SearchBloc(std::shared_ptr<VideoRepository> videos, QObject *parent = nullptr);

    Q_INVOKABLE void reset() { add(SearchResetEvent{}); }
    Q_INVOKABLE void query(const QString &text) { add(SearchQueryEvent{text}); }
    Q_INVOKABLE void submitFilters(const QString &text, const RouteExtras::SearchFilters &filters)
    {
        add(SearchFiltersSubmitEvent{text, filters});
    }
    Q_INVOKABLE void changeOrder(const QString &orderBy) { add(SearchOrderChangedEvent{orderBy}); }

    const QString &currentQuery() const { return m_query; }
    const RouteExtras::SearchFilters &filters() const { return m_filters; }
    bool filterMode() const { return m_filterMode; }

    void close() override;

protected:
    void dispatch(SearchEvent event) override;
    QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override;

    using PagedListBloc::on;
    void on(SearchResetEvent);
    BlocTask<> on(SearchQueryEvent event);
    BlocTask<> on(SearchFiltersSubmitEvent event);
    BlocTask<> on(SearchOrderChangedEvent event);
    BlocTask<> on(PagedListLoadMore event);

private:
    bool searchable() const;
    void cancelInFlight();

    std::shared_ptr<VideoRepository> m_videos;
    QString m_query;
    RouteExtras::SearchFilters m_filters;
    bool m_filterMode = false;
    std::shared_ptr<CancelToken> m_token; // of the latest request
};
