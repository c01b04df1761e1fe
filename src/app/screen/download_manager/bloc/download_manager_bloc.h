#pragma once

#include "core/bloc.h"
#include "screen/download_manager/bloc/download_manager_event.h"
#include "screen/download_manager/bloc/download_manager_state.h"
#include "screen/download_manager/download_task_model.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>

class DownloadRepository;
class DownloadCompletionNotifier;

// The one state holder of the download queue for the whole run. Follows the engine's changes row
// by row in its task model, and tells the completion notifier of completed and removed tasks.
// Handlers run concurrently: add() starts one at once.
class DownloadManagerBloc : public Bloc<DownloadManagerState>
{

public:
    // `notifier` defaults to DownloadCompletionNotifier::instance().
    explicit DownloadManagerBloc(DownloadRepository *repository, DownloadCompletionNotifier *notifier = nullptr,
                                 QObject *parent = nullptr);
    ~DownloadManagerBloc() override;

    // Starts the event's handler; the returned task ends with it (callers need not wait).
    QCoro::Task<void> add(DownloadManagerEvent event);
    // Stops following the engine, then closes.
    void close();

    // Every task, newest first (what the title page reads).
    DownloadTaskModel *tasksModel() { return &m_tasks; }
    // The tasks of the state's filter (what the downloads page lists).
    DownloadTaskFilterModel *filteredTasksModel() { return &m_filtered; }
    QList<DownloadTask> tasks() const { return m_tasks.tasks(); }
    QList<DownloadTask> filteredTasks() const { return m_tasks.filteredTasks(state().filter); }

private:
    QCoro::Task<void> onStarted();
    QCoro::Task<void> onTasksUpdated(DownloadTaskChange change);
    void takeEngineList();
    QCoro::Task<void> onEnqueued(DownloadEnqueued event);
    QCoro::Task<void> onSelectAllAndDelete();
    QCoro::Task<void> onDeleteSelected();
    QCoro::Task<void> onOpenCompleted(QString id);
    void subscribe();
    void unsubscribe();

    DownloadRepository *m_repository;
    DownloadCompletionNotifier *m_notifier;
    QMetaObject::Connection m_subscription;
    DownloadTaskModel m_tasks;
    DownloadTaskFilterModel m_filtered;
};
