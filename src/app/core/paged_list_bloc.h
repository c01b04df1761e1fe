#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "utils/data_state.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

// Where a paged collection stands: one value for all of them. The entries themselves are the
// bloc's `items` model. A collection that shows more (its filter, say) derives its state from this
// one and declares its own `state` property.
class PagedListState
{
    Q_GADGET
    QML_VALUE_TYPE(pagedListState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(bool isDeleting READ isDeleting)
    Q_PROPERTY(qint64 deletingId READ deletingIdOrNone)
    Q_PROPERTY(bool isClearingAll MEMBER isClearingAll)
    Q_PROPERTY(bool isBusy READ isBusy)
    Q_PROPERTY(QString message MEMBER message)

public:
    enum class Status { Initial, Loading, LoadingMore, Success, Error };

    Status status = Status::Initial;
    bool hasMore = false;               // Success: the end of the list has not been reached
    std::optional<qint64> deletingId;   // Success: the entry being deleted (deletingPostId; deletingListId)
    bool isClearingAll = false;         // Success
    QString message;                    // Error: why the first page failed

    static PagedListState loading() { return {Status::Loading}; }
    static PagedListState loadingMore() { return {Status::LoadingMore}; }
    static PagedListState success(bool hasMore) { return {Status::Success, hasMore}; }
    static PagedListState error(QString message)
    {
        PagedListState s{Status::Error};
        s.message = std::move(message);
        return s;
    }

    bool isInitial() const { return status == Status::Initial; }
    bool isLoading() const { return status == Status::Loading; }
    bool isLoadingMore() const { return status == Status::LoadingMore; }
    bool isSuccess() const { return status == Status::Success; }
    bool isError() const { return status == Status::Error; }
    bool isDeleting() const { return deletingId.has_value(); }
    qint64 deletingIdOrNone() const { return deletingId.value_or(-1); }
    // A deletion or a clear-all is under way.
    bool isBusy() const { return deletingId.has_value() || isClearingAll; }
};

// The events of every paged collection. A collection names them after itself
// (`using WatchlistLoadEvent = PagedListLoad;`) and may add events of its own.
struct PagedListLoad {};
struct PagedListLoadMore {};
struct PagedListDelete { qint64 id = 0; };
struct PagedListClearAll {};
using PagedListEvent = std::variant<PagedListLoad, PagedListLoadMore, PagedListDelete, PagedListClearAll>;

// What makes the view ask for the next page (LoadMoreTrigger).
enum class PagedTrigger {
    NearEnd,         // within 400 of the end, or when nothing scrolls, while the list is loaded with more to come
    NearEndWhenIdle, // NearEnd, and no deletion or clear-all is under way
    OnScroll,        // scrolling within 240 of the end; the bloc refuses what is not due
};

// A later page joins the list with only the entries not shown yet, so that no entry is ever shown
// twice; a page that brings none is the last, so a service that repeats its last page ends the list.
// Entries without an id (notifications) are told apart by their whole record. Each collection's bloc
// declares its rules (`static constexpr PagedListRules kRules`) and hands them to PagedListBloc.
struct PagedListRules
{
    int shortPage = 0; // a page with fewer entries is the last; 0: no such rule (an empty page always is)
    PagedTrigger trigger = PagedTrigger::NearEnd;
    bool deletes = false;   // Delete and its messages
    bool clearsAll = false; // ClearAll
};

// What a clear-all came to.
struct PagedClearOutcome
{
    bool cleared = false; // every entry went
    QString message;      // the confirmation when cleared, else the failure
    bool partly = false;  // some entries went before the failure: the first page is fetched again
};

// What the views of every paged collection see: the state, the entries and the events. The one-shot
// messages of a deletion or a clear-all come as Message effects.
class PagedListBlocBase : public BlocBase
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(PagedListState state READ pagedState NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *items READ itemModel CONSTANT)

public:
    using BlocBase::BlocBase;

    Q_INVOKABLE virtual void load() = 0;
    Q_INVOKABLE virtual void loadMore() = 0;
    Q_INVOKABLE virtual void remove(qint64 id) = 0;
    Q_INVOKABLE virtual void clearAll() = 0;

    virtual const PagedListState &pagedState() const = 0;
    virtual ListModelBase *itemModel() = 0;
};

// The paging behaviour the collection screens share: a first page on demand, later pages when the
// view nears the end, each collection's end and append rules, silent recovery when a later page
// fails, and for the collections that delete entries a deletion mark, a busy guard and one-shot
// messages (Message effects).
//
// A collection derives from it, supplies fetchPage() (and deleteEntry() or clearEntries() when its
// rules say it deletes), and gets its bloc:
//
//     class WatchlistBloc : public PagedListBloc<Post>
//     {
//         Q_OBJECT
//         QML_ELEMENT
//         QML_UNCREATABLE("made by its route")
//     public:
//         explicit WatchlistBloc(std::shared_ptr<VideoRepository> videos);
//     protected:
//         QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override { return m_videos->getWatchList(page); }
//         ...
//     };
//
// Mends over the plain pattern: a LoadMore is refused while a deletion or a clear-all runs (a new
// page would otherwise end the deletion mark, and a deletion that then failed would put back the
// list without that page); every answer that a newer Load overtook is dropped, so an old page never
// lands under a new filter; no entry is shown twice (see PagedListRules); and after a deletion the
// next request asks the page that now holds the first entry not shown, so none is skipped.
//
// The requests run under the kit's handler policies: a Load (and every event a collection declares
// with startsOver()) wins over the older one and ends the LoadMore, Delete and ClearAll handlers
// still waiting, whose answers belong to the list it replaces; a LoadMore is dropped while another
// one, or a clear-all with the first page it fetches again, runs.
template <typename Item, typename State = PagedListState, typename Event = PagedListEvent>
class PagedListBloc : public Bloc<State, Event, PagedListBlocBase>
{
    using Base = Bloc<State, Event, PagedListBlocBase>;
    using Status = PagedListState::Status;

public:
    // The entries, for C++.
    const ItemListModel<Item> &model() const { return m_items; }
    const PagedListRules &rules() const { return m_rules; }

    void load() override { this->add(Event{PagedListLoad{}}); }
    void loadMore() override { this->add(Event{PagedListLoadMore{}}); }
    void remove(qint64 id) override { this->add(Event{PagedListDelete{id}}); }
    void clearAll() override { this->add(Event{PagedListClearAll{}}); }

    const PagedListState &pagedState() const override { return this->state(); }
    ListModelBase *itemModel() override { return &m_items; }

protected:
    PagedListBloc(PagedListRules rules, const QLoggingCategory &category, QObject *parent = nullptr)
        : Base(State{}, category, parent), m_rules(rules), m_items(this)
    {
        m_items.setFetchHooks([this] { return dueForMore(); }, [this] { loadMore(); });
        startsOver<PagedListLoad>();
        this->template setPolicy<PagedListLoadMore>(HandlerPolicy::Droppable);
        this->template droppedWhile<PagedListLoadMore, PagedListClearAll>();
    }

    // Declares the collection's own events that start the list over (a new filter, a new query, a
    // reset): each ends the older ones, the Load and every request made for the list it replaces.
    template <typename... Starts>
    void startsOver()
    {
        (m_startKinds.push_back(bloc_detail::KindOf<Starts, Event>::value), ...);
        for (const std::size_t kind : m_startKinds) {
            this->setKindPolicy(kind, HandlerPolicy::Restartable);
            for (const std::size_t other : m_startKinds)
                this->addEndedKind(kind, other);
            for (const std::size_t ended : {bloc_detail::KindOf<PagedListLoadMore, Event>::value,
                                            bloc_detail::KindOf<PagedListDelete, Event>::value,
                                            bloc_detail::KindOf<PagedListClearAll, Event>::value})
                this->addEndedKind(kind, ended);
        }
    }

    // --- what a collection supplies -----------------------------------------------------------

    // Page `page` (counted from 1) of the collection.
    virtual QCoro::Task<DataState<QList<Item>>> fetchPage(int page) = 0;

    // Deletes one entry on the server (rules.deletes).
    virtual QCoro::Task<DataState<>> deleteEntry(qint64 id)
    {
        Q_UNUSED(id)
        co_return DataError<>(QString());
    }
    // The message a successful deletion shows; none by default.
    virtual std::optional<QString> deletedMessage() const { return std::nullopt; }

    // Clears the whole collection on the server (rules.clearsAll).
    virtual BlocTask<PagedClearOutcome> clearEntries() { co_return PagedClearOutcome{}; }

    // Completes a page that arrived before it joins the list (the user lists fetch their posters).
    virtual BlocTask<QList<Item>> completePage(QList<Item> page) { co_return page; }

    // Called with every page that joins the list, before the state that shows it.
    virtual void pageArrived(const QList<Item> &page, bool first)
    {
        Q_UNUSED(page)
        Q_UNUSED(first)
    }

    // --- the handlers -------------------------------------------------------------------------

    // A collection with events of its own writes its dispatch() with `using PagedListBloc::on;`.
    void dispatch(Event event) override
    {
        std::visit(
            [this](auto &e) {
                if constexpr (requires { this->on(std::move(e)); })
                    this->on(std::move(e));
                else
                    qCWarning(this->logCategory()) << "event without a handler";
            },
            event);
    }

    // Discards what was loaded and fetches the first page.
    BlocTask<> on(PagedListLoad) { return startOver(); }

    BlocTask<> on(PagedListLoadMore)
    {
        const PagedListState &now = this->state();
        if (m_end || now.status == Status::Loading || now.status == Status::LoadingMore)
            co_return;
        if (now.status == Status::Success && now.isBusy())
            co_return;
        publish(withCommon(PagedListState::loadingMore()));
        co_await fetch(false);
    }

    BlocTask<> on(PagedListDelete event)
    {
        const State before = this->state();
        if (!m_rules.deletes || before.status != Status::Success || before.isBusy())
            co_return;
        State marked = before;
        marked.deletingId = event.id;
        publish(std::move(marked));

        const DataState<> answer = co_await deleteEntry(event.id);
        if (answer.isError()) {
            State failed = before;
            failed.deletingId.reset();
            publish(std::move(failed));
            this->emitEffect(BlocEffect::message(answer.message, true));
            co_return;
        }
        if constexpr (HasRecordId<Item>)
            m_removed += m_items.removeIf([&](const Item &item) { return recordId(item) == event.id; });
        publish(withCommon(PagedListState::success(!m_end)));
        if (const std::optional<QString> told = deletedMessage())
            this->emitEffect(BlocEffect::message(*told, false));
    }

    BlocTask<> on(PagedListClearAll)
    {
        const State before = this->state();
        if (!m_rules.clearsAll || before.status != Status::Success || before.isBusy() || m_items.count() == 0)
            co_return;
        State clearing = before;
        clearing.isClearingAll = true;
        publish(std::move(clearing));

        const PagedClearOutcome outcome = co_await clearEntries();
        if (!outcome.cleared) {
            State failed = before;
            failed.isClearingAll = false;
            publish(std::move(failed));
            this->emitEffect(BlocEffect::message(outcome.message, true));
            if (outcome.partly) {
                // What is left, from the first page; the list shown stays until that page replaces it.
                restart(true);
                co_await fetch(true);
            }
            co_return;
        }
        m_pages = 0;
        m_removed = 0;
        m_end = true;
        m_items.clear();
        publish(withCommon(PagedListState::success(false)));
        this->emitEffect(BlocEffect::message(outcome.message, false));
    }

    // --- building blocks for a collection's own handlers ---------------------------------------

    // Load's steps: start over, show Loading, fetch the first page. A filter change sets its
    // filter, then runs this.
    BlocTask<> startOver()
    {
        restart(false);
        publish(withCommon(PagedListState::loading()));
        co_await fetch(true);
    }

    // Page counter 0, end flag off, and the entries gone (kept on screen with keepShown, until the
    // first page replaces them). The requests made before belong to handlers that the event which
    // starts over has ended (see startsOver()).
    void restart(bool keepShown)
    {
        m_pages = 0;
        m_pageSize = 0;
        m_removed = 0;
        m_end = false;
        if (!keepShown)
            m_items.clear();
    }

    // Fetches the first or the next page and shows the outcome.
    BlocTask<> fetch(bool first)
    {
        const int asked = first ? 1 : nextPage();
        DataState<QList<Item>> answer = co_await fetchPage(asked);
        if (answer.isError()) {
            // A later page that fails leaves the list as it was; the next LoadMore asks the same page.
            publish(withCommon(first ? PagedListState::error(answer.message) : PagedListState::success(!m_end)));
            co_return;
        }
        QList<Item> received = answer.data.value_or(QList<Item>{});
        QList<Item> page = co_await completePage(std::move(received));
        pageArrived(page, first);
        if (first) {
            m_items.replace(page);
            m_pageSize = int(page.size());
        } else {
            appendPage(page);
        }
        m_pages = asked;
        m_removed = 0;
        if (page.isEmpty() || (m_rules.shortPage > 0 && page.size() < m_rules.shortPage))
            m_end = true;
        publish(withCommon(PagedListState::success(!m_end)));
    }

    void publish(State next) { this->emitState(std::move(next)); }

    // The current state with its common part replaced; what a collection adds stays.
    State withCommon(PagedListState common) const
    {
        State next = this->state();
        static_cast<PagedListState &>(next) = std::move(common);
        return next;
    }

    const PagedListRules m_rules;

private:
    void appendPage(const QList<Item> &page)
    {
        QList<Item> fresh;
        if constexpr (HasRecordId<Item>) {
            QSet<qint64> shown;
            for (const Item &item : m_items.items())
                shown.insert(recordId(item));
            for (const Item &item : page) {
                if (!shown.contains(recordId(item))) {
                    shown.insert(recordId(item));
                    fresh.append(item);
                }
            }
        } else {
            for (const Item &item : page) {
                if (!m_items.items().contains(item) && !fresh.contains(item))
                    fresh.append(item);
            }
        }
        if (fresh.isEmpty())
            m_end = true;
        m_items.append(fresh);
    }

    // The page that holds the first entry not shown yet. Entries deleted here moved the later ones
    // of the service's list towards its start, the page size being the first page's: without a
    // deletion the next page, else the page where that entry now is (its entries already shown are
    // dropped when it joins).
    int nextPage() const
    {
        if (m_removed == 0 || m_pageSize <= 0)
            return m_pages + 1;
        const int nextUnseen = std::max(0, m_pages * m_pageSize - m_removed); // counted from 0
        return nextUnseen / m_pageSize + 1;
    }

    // The view may ask for more now (LoadMoreTrigger's NearEnd kinds); the OnScroll kind never asks
    // first.
    bool dueForMore() const
    {
        const PagedListState &now = this->state();
        if (m_rules.trigger == PagedTrigger::OnScroll || now.status != Status::Success || !now.hasMore)
            return false;
        return m_rules.trigger != PagedTrigger::NearEndWhenIdle || !now.isBusy();
    }

    ItemListModel<Item> m_items;
    int m_pages = 0;          // the last page received since the last Load (pages counted from 1)
    int m_pageSize = 0;       // the service's page size, as the first page told it
    int m_removed = 0;        // entries deleted here since the last page arrived
    bool m_end = false;       // the end rule fired: no further page is asked
    std::vector<std::size_t> m_startKinds; // the event kinds that start the list over
};
