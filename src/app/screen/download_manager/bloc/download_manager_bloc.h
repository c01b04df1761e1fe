#pragma once

#include "core/bloc.h"
#include "screen/download_manager/bloc/download_manager_event.h"
#include "screen/download_manager/bloc/download_manager_state.h"
#include "screen/download_manager/bloc/download_task_model.h"

#include <QMetaObject>
#include <QtQml/qqmlregistration.h>

class DownloadRepository;
class DownloadCompletionNotifier;

// The one state holder of the download queue for the whole run. Follows the engine's changes row
// by row in its task model from the moment the engine runs (a start that failed is tried again by
// the next enqueue, here or straight into the engine), and tells the completion notifier of
// completed and removed tasks.
// Handlers run concurrently: add() starts one at once. enqueueTick grows each time the engine took a
// DownloadEnqueued (a new task or one it already had).
class DownloadManagerBloc : public Bloc<DownloadManagerState, DownloadManagerEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the locator")

    Q_PROPERTY(DownloadManagerState state READ state NOTIFY stateChanged)
    Q_PROPERTY(DownloadTaskModel *tasks READ tasksModel CONSTANT)
    Q_PROPERTY(DownloadTaskFilterModel *filteredTasks READ filteredTasksModel CONSTANT)

public:
    // `notifier` defaults to DownloadCompletionNotifier::instance().
    explicit DownloadManagerBloc(DownloadRepository *repository, DownloadCompletionNotifier *notifier = nullptr,
                                 QObject *parent = nullptr);
    ~DownloadManagerBloc() override;

    // Stops following the engine, then closes.
    void close() override;

    // Every task, newest first (what the title page reads).
    DownloadTaskModel *tasksModel() { return &m_tasks; }
    // The tasks of the state's filter (what the downloads page lists).
    DownloadTaskFilterModel *filteredTasksModel() { return &m_filtered; }
    QList<DownloadTask> tasks() const { return m_tasks.tasks(); }
    QList<DownloadTask> filteredTasks() const { return m_tasks.filteredTasks(state().filter); }

    // What the downloads page sends.
    Q_INVOKABLE void pause(const QString &id) { add(DownloadPaused{id}); }
    Q_INVOKABLE void resume(const QString &id) { add(DownloadResumed{id}); }
    Q_INVOKABLE void retry(const QString &id) { add(DownloadRetried{id}); }
    Q_INVOKABLE void deleteTask(const QString &id) { add(DownloadDeleted{id}); }
    // DownloadFilter as its index.
    Q_INVOKABLE void changeFilter(int filter);
    Q_INVOKABLE void toggleSelectionMode() { add(DownloadSelectionModeToggled{}); }
    Q_INVOKABLE void clearSelected() { add(DownloadSelectionCleared{}); }
    Q_INVOKABLE void toggleSelected(const QString &id) { add(DownloadItemSelectionToggled{id}); }
    Q_INVOKABLE void deleteSelected() { add(DownloadDeleteSelected{}); }
    Q_INVOKABLE void selectAllAndDelete() { add(DownloadSelectAllAndDelete{}); }
    Q_INVOKABLE void openCompleted(const QString &id) { add(DownloadOpenCompleted{id}); }
    // What the title page opens with for a task's title: its id, title and poster, nothing else.
    Q_INVOKABLE static QVariant titlePost(qint64 postId, const QString &title, const QString &posterUrl);

    // The handlers; add() starts them. Public so that a caller can wait for one to end.
    BlocTask<> on(DownloadManagerStarted);
    void on(DownloadTasksUpdated event);
    BlocTask<> on(DownloadEnqueued event);
    BlocTask<> on(DownloadPaused event);
    BlocTask<> on(DownloadResumed event);
    BlocTask<> on(DownloadRetried event);
    BlocTask<> on(DownloadDeleted event);
    void on(DownloadFilterChanged event);
    void on(DownloadSelectionModeToggled);
    void on(DownloadSelectionCleared);
    void on(DownloadItemSelectionToggled event);
    BlocTask<> on(DownloadSelectAllAndDelete);
    BlocTask<> on(DownloadDeleteSelected);
    BlocTask<> on(DownloadOpenCompleted event);

protected:
    void dispatch(DownloadManagerEvent event) override;

private:
    void follow();
    void takeEngineList();
    void subscribe();
    void unsubscribe();
    void clearSelection();

    DownloadRepository *m_repository;
    DownloadCompletionNotifier *m_notifier;
    QMetaObject::Connection m_startWatch;
    QMetaObject::Connection m_subscription;
    DownloadTaskModel m_tasks;
    DownloadTaskFilterModel m_filtered;
};
