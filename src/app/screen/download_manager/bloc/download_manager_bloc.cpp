#include "screen/download_manager/bloc/download_manager_bloc.h"

#include "repository/download_repository.h"
#include "utils/download_completion_notifier.h"

DownloadManagerBloc::DownloadManagerBloc(DownloadRepository *repository, DownloadCompletionNotifier *notifier,
                                         QObject *parent)
    : Bloc(DownloadManagerState{}, parent), m_repository(repository),
      m_notifier(notifier ? notifier : &DownloadCompletionNotifier::instance())
{
    m_filtered.setSourceModel(&m_tasks);
    listen([this](const DownloadManagerState &s) {
        m_tasks.setSelectedIds(s.selectedIds);
        m_filtered.setFilter(s.filter);
    });
}

DownloadManagerBloc::~DownloadManagerBloc()
{
    unsubscribe();
}

void DownloadManagerBloc::close()
{
    unsubscribe();
    BlocBase::close();
}

void DownloadManagerBloc::subscribe()
{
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

QCoro::Task<void> DownloadManagerBloc::add(DownloadManagerEvent event)
{
    if (auto *e = std::get_if<DownloadManagerStarted>(&event)) {
        Q_UNUSED(e)
        co_await onStarted();
    } else if (auto *e = std::get_if<DownloadTasksUpdated>(&event)) {
        co_await onTasksUpdated(e->change);
    } else if (auto *e = std::get_if<DownloadEnqueued>(&event)) {
        co_await onEnqueued(*e);
    } else if (auto *e = std::get_if<DownloadPaused>(&event)) {
        co_await m_repository->pause(e->id);
    } else if (auto *e = std::get_if<DownloadResumed>(&event)) {
        co_await m_repository->resume(e->id);
    } else if (auto *e = std::get_if<DownloadRetried>(&event)) {
        co_await m_repository->resume(e->id);
    } else if (auto *e = std::get_if<DownloadDeleted>(&event)) {
        co_await m_repository->deleteTask(e->id);
    } else if (auto *e = std::get_if<DownloadFilterChanged>(&event)) {
        emitState(state().copyWith({.filter = e->filter}));
    } else if (std::holds_alternative<DownloadSelectionModeToggled>(event)) {
        if (state().selectionMode)
            emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
        else
            emitState(state().copyWith({.selectionMode = true}));
    } else if (std::holds_alternative<DownloadSelectionCleared>(event)) {
        emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
    } else if (auto *e = std::get_if<DownloadItemSelectionToggled>(&event)) {
        QSet<QString> selected = state().selectedIds;
        if (selected.contains(e->id))
            selected.remove(e->id);
        else
            selected.insert(e->id);
        emitState(state().copyWith({.selectionMode = true, .selectedIds = selected}));
    } else if (std::holds_alternative<DownloadSelectAllAndDelete>(event)) {
        co_await onSelectAllAndDelete();
    } else if (std::holds_alternative<DownloadDeleteSelected>(event)) {
        co_await onDeleteSelected();
    } else if (auto *e = std::get_if<DownloadOpenCompleted>(&event)) {
        co_await onOpenCompleted(e->id);
    }
}

// The engine's whole list into the model; selected ids that left it are dropped.
void DownloadManagerBloc::takeEngineList()
{
    m_tasks.reset(m_repository->tasks());
    QSet<QString> selected;
    for (const auto &id : state().selectedIds) {
        if (m_tasks.find(id))
            selected.insert(id);
    }
    emitState(state().copyWith({.selectedIds = selected, .initialized = true}));
}

QCoro::Task<void> DownloadManagerBloc::onStarted()
{
    const bool started = co_await m_repository->init();
    if (!started)
        co_return; // stays uninitialised; the next enqueue tries again
    if (isClosed())
        co_return;
    subscribe();
    takeEngineList();
    m_notifier->onTasksUpdated(m_tasks.tasks());
}

QCoro::Task<void> DownloadManagerBloc::onTasksUpdated(DownloadTaskChange change)
{
    using Kind = DownloadTaskChange::Kind;
    if (change.kind == Kind::reset) {
        takeEngineList();
        m_notifier->onTasksUpdated(m_tasks.tasks());
        co_return;
    }
    m_tasks.apply(change);
    if (change.kind == Kind::removed && state().selectedIds.contains(change.task.id)) {
        QSet<QString> selected = state().selectedIds;
        selected.remove(change.task.id);
        emitState(state().copyWith({.selectedIds = selected}));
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

QCoro::Task<void> DownloadManagerBloc::onEnqueued(DownloadEnqueued event)
{
    if (!state().initialized) {
        const bool started = co_await m_repository->init();
        if (!started)
            co_return;
        if (isClosed())
            co_return;
        takeEngineList();
        subscribe();
    }
    DownloadRequest request{event.url, event.title, event.postId, event.posterUrl, event.quality, event.sizeLabel};
    const auto task = co_await m_repository->enqueue(std::move(request));
    if (!task)
        co_return;
    emitState(state().copyWith({.enqueueTick = state().enqueueTick + 1}));
}

QCoro::Task<void> DownloadManagerBloc::onSelectAllAndDelete()
{
    QStringList ids;
    for (const auto &t : m_tasks.tasks())
        ids.append(t.id);
    co_await m_repository->deleteMany(ids);
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

QCoro::Task<void> DownloadManagerBloc::onDeleteSelected()
{
    const QStringList ids(state().selectedIds.cbegin(), state().selectedIds.cend());
    co_await m_repository->deleteMany(ids);
    emitState(state().copyWith({.selectionMode = false, .selectedIds = QSet<QString>()}));
}

QCoro::Task<void> DownloadManagerBloc::onOpenCompleted(QString id)
{
    const auto task = m_tasks.find(id);
    if (task && !task->filePath.isEmpty())
        co_await m_repository->revealInFileManager(task->filePath);
}
