#include "screen/download_manager/bloc/download_manager_bloc.h"

#include "repository/download_repository.h"
#include "utils/download_completion_notifier.h"

DownloadManagerBloc::DownloadManagerBloc(DownloadRepository *repository, DownloadCompletionNotifier *notifier,
                                         QObject *parent)
    : Bloc(DownloadManagerState{}, parent), m_repository(repository),
      m_notifier(notifier ? notifier : &DownloadCompletionNotifier::instance())
{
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
    m_subscription = connect(m_repository, &DownloadRepository::tasksPublished, this,
                             [this](const QList<DownloadTask> &tasks) { add(DownloadTasksUpdated{tasks}); });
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
        co_await onTasksUpdated(e->tasks);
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

QCoro::Task<void> DownloadManagerBloc::onStarted()
{
    if (!co_await m_repository->init())
        co_return; // stays uninitialised; the next enqueue tries again
    if (isClosed())
        co_return;
    subscribe();
    const QList<DownloadTask> tasks = m_repository->tasks();
    emitState(state().copyWith({.tasks = tasks, .initialized = true}));
    m_notifier->onTasksUpdated(tasks);
}

QCoro::Task<void> DownloadManagerBloc::onTasksUpdated(QList<DownloadTask> tasks)
{
    QSet<QString> ids;
    for (const auto &t : std::as_const(tasks))
        ids.insert(t.id);
    QSet<QString> selected = state().selectedIds;
    selected.intersect(ids);
    emitState(state().copyWith({.tasks = tasks, .selectedIds = selected}));
    m_notifier->onTasksUpdated(tasks);
    co_return;
}

QCoro::Task<void> DownloadManagerBloc::onEnqueued(DownloadEnqueued event)
{
    if (!state().initialized) {
        if (!co_await m_repository->init())
            co_return;
        if (isClosed())
            co_return;
        emitState(state().copyWith({.tasks = m_repository->tasks(), .initialized = true}));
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
    for (const auto &t : state().tasks)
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
    for (const auto &t : state().tasks) {
        if (t.id == id) {
            if (!t.filePath.isEmpty())
                co_await m_repository->revealInFileManager(t.filePath);
            co_return;
        }
    }
}
