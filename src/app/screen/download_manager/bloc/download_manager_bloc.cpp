/*
 * Drives the download manager screen by mirroring the engine held by DownloadRepository into a
 * task model and a filtered view of it. The list starts following the engine once the engine has
 * started, whether this bloc's start event or another caller started it. From then on each engine
 * change arrives as a DownloadTasksUpdated event. Filter and selection live in the state and are
 * pushed into both models on every state change, and the completion notifier is kept in step so it
 * announces only tasks that finish after the list was first taken. Commands go to the repository
 * and do not edit the model directly.
 */
#include "screen/download_manager/bloc/download_manager_bloc.h"

#include "data/remote/model/videos/post.h"
#include "repository/download_repository.h"
#include "repository/download/download_completion_notifier.h"
#include "utils/log.h"

#include <QQmlEngine>

// Without a notifier, the shared DownloadCompletionNotifier instance is used.
DownloadManagerBloc::DownloadManagerBloc(DownloadRepository *repository, DownloadCompletionNotifier *notifier,
                                         QObject *parent)
    : Bloc(DownloadManagerState{}, lcDownload(), parent), m_repository(repository),
      m_notifier(notifier ? notifier : &DownloadCompletionNotifier::instance())
{
    // Lent to QML by the screens; the engine must never take it over.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_filtered.setSourceModel(&m_tasks);
    // Each emitted state re-applies the selection and the filter to the models, so the handlers
    // never have to touch the models for them.
    connect(this, &BlocBase::stateChanged, this, [this] {
        m_tasks.setSelectedIds(state().selectedIds);
        m_filtered.setFilter(state().filter);
    });
    // The engine is also started by others (the title page enqueues straight into it): once it
    // runs, the list follows it, whoever started it.
    m_startWatch = connect(m_repository, &DownloadRepository::initFinished, this, [this](bool ok) {
        if (ok)
            follow();
    });
}

DownloadManagerBloc::~DownloadManagerBloc()
{
    unsubscribe();
}

void DownloadManagerBloc::close()
{
    // Both connections are cut before closing, so no engine signal can add an event or start
    // following afterwards.
    disconnect(m_startWatch);
    unsubscribe();
    Bloc::close();
}

void DownloadManagerBloc::changeFilter(int filter)
{
    // Out-of-range ints are ignored instead of being cast into an invalid filter.
    if (filter >= int(DownloadFilter::all) && filter <= int(DownloadFilter::error))
        add(DownloadFilterChanged{DownloadFilter(filter)});
}

QVariant DownloadManagerBloc::titlePost(qint64 postId, const QString &title, const QString &posterUrl)
{
    Post post;
    post.id = int(postId);
    post.title = title;
    post.thumbnail = posterUrl;
    return QVariant::fromValue(post);
}

void DownloadManagerBloc::subscribe()
{
    // Dropping any earlier connection first keeps a single subscription, so each change is queued
    // only once.
    unsubscribe();
    m_subscription = connect(m_repository, &DownloadRepository::tasksChanged, this,
                             [this](const DownloadTaskChange &change) { add(DownloadTasksUpdated{change}); });
}

void DownloadManagerBloc::unsubscribe()
{
    if (m_subscription)
        disconnect(m_subscription);
    m_subscription = {};
}

void DownloadManagerBloc::dispatch(DownloadManagerEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

// The engine's whole list into the model; selected ids that left it are dropped.
void DownloadManagerBloc::takeEngineList()
{
    m_tasks.reset(m_repository->tasks());
    QSet<QString> selected;
    // Example: selected {a, b}, with only a still in the engine list, leaves {a}.
    for (const auto &id : state().selectedIds) {
        if (m_tasks.find(id))
            selected.insert(id);
    }
    DownloadManagerState next = state();
    next.selectedIds = selected;
    next.initialized = true;
    emitState(std::move(next));
}

// From the engine's start on: its whole list, its changes, and the notifier primed with that list,
// so that only what completes from now on is announced. Once.
void DownloadManagerBloc::follow()
{
    // initialized is set by takeEngineList, so a second start signal or start event does nothing.
    if (state().initialized || isClosed())
        return;
    // Subscribing before the list is read means no engine change that happens between the two goes
    // unseen.
    subscribe();
    takeEngineList();
    m_notifier->onTasksUpdated(m_tasks.tasks());
}

void DownloadManagerBloc::clearSelection()
{
    DownloadManagerState next = state();
    next.selectionMode = false;
    next.selectedIds = QSet<QString>();
    emitState(std::move(next));
}

BlocTask<> DownloadManagerBloc::on(DownloadManagerStarted)
{
    const bool started = co_await m_repository->init();
    if (!started)
        co_return; // stays uninitialised; the next enqueue tries again
    follow();
}

void DownloadManagerBloc::on(DownloadTasksUpdated event)
{
    using Kind = DownloadTaskChange::Kind;
    const DownloadTaskChange &change = event.change;
    // A reset replaces the whole list and hands the notifier the whole new list.
    if (change.kind == Kind::reset) {
        takeEngineList();
        m_notifier->onTasksUpdated(m_tasks.tasks());
        return;
    }
    m_tasks.apply(change);
    // A task the engine removed also leaves the selection.
    if (change.kind == Kind::removed && state().selectedIds.contains(change.task.id)) {
        DownloadManagerState next = state();
        next.selectedIds.remove(change.task.id);
        emitState(std::move(next));
    }
    // The notifier learns only what can change its count of completed tasks; the first list it
    // sees primes it, as at start-up.
    if (!m_notifier->isPrimed())
        m_notifier->onTasksUpdated(m_tasks.tasks());
    else if (change.kind == Kind::removed)
        m_notifier->onTaskRemoved(change.task.id);
    else if (change.task.status == DownloadTaskStatus::completed)
        m_notifier->onTaskCompleted(change.task);
}

BlocTask<> DownloadManagerBloc::on(DownloadEnqueued event)
{
    // An enqueue before the engine has started starts it here; if that fails, the request is
    // dropped without a state change.
    if (!state().initialized) {
        const bool started = co_await m_repository->init();
        if (!started)
            co_return;
        follow();
    }
    DownloadRequest request{event.url, event.title, event.postId, event.posterUrl, event.quality, event.sizeLabel};
    const auto task = co_await m_repository->enqueue(std::move(request));
    if (!task)
        co_return;
    DownloadManagerState next = state();
    // Raised by one for each accepted request, which gives the view a change to react to even when
    // nothing else in the state differs.
    ++next.enqueueTick;
    emitState(std::move(next));
}

BlocTask<> DownloadManagerBloc::on(DownloadPaused event)
{
    co_await m_repository->pause(event.id);
}

BlocTask<> DownloadManagerBloc::on(DownloadResumed event)
{
    co_await m_repository->resume(event.id);
}

BlocTask<> DownloadManagerBloc::on(DownloadRetried event)
{
    // A retry is a resume of the same task.
    co_await m_repository->resume(event.id);
}

BlocTask<> DownloadManagerBloc::on(DownloadDeleted event)
{
    // m_tasks is not touched here; the list follows the deletion through later
    // DownloadTasksUpdated events.
    co_await m_repository->deleteTask(event.id);
}

void DownloadManagerBloc::on(DownloadFilterChanged event)
{
    DownloadManagerState next = state();
    next.filter = event.filter;
    emitState(std::move(next));
}

void DownloadManagerBloc::on(DownloadSelectionModeToggled)
{
    // Leaving selection mode also empties the selection.
    if (state().selectionMode) {
        clearSelection();
        return;
    }
    DownloadManagerState next = state();
    next.selectionMode = true;
    emitState(std::move(next));
}

void DownloadManagerBloc::on(DownloadSelectionCleared)
{
    clearSelection();
}

void DownloadManagerBloc::on(DownloadItemSelectionToggled event)
{
    QSet<QString> selected = state().selectedIds;
    if (selected.contains(event.id))
        selected.remove(event.id);
    else
        selected.insert(event.id);
    DownloadManagerState next = state();
    // Toggling an item turns selection mode on if it was off.
    next.selectionMode = true;
    next.selectedIds = selected;
    emitState(std::move(next));
}

BlocTask<> DownloadManagerBloc::on(DownloadSelectAllAndDelete)
{
    QStringList ids;
    // Takes every task in the model, not just the ones the current filter shows.
    for (const auto &t : m_tasks.tasks())
        ids.append(t.id);
    co_await m_repository->deleteMany(ids);
    // The selection is cleared once the deletion call has returned.
    clearSelection();
}

BlocTask<> DownloadManagerBloc::on(DownloadDeleteSelected)
{
    const QStringList ids(state().selectedIds.cbegin(), state().selectedIds.cend());
    co_await m_repository->deleteMany(ids);
    clearSelection();
}

BlocTask<> DownloadManagerBloc::on(DownloadOpenCompleted event)
{
    const auto task = m_tasks.find(event.id);
    // Unknown ids and tasks without a file path do nothing.
    if (task && !task->filePath.isEmpty())
        co_await m_repository->revealInFileManager(task->filePath);
}
