#pragma once

#include "data/local/model/download_task.h"
#include "screen/download_manager/bloc/download_manager_state.h"

#include <QAbstractListModel>
#include <QSet>
#include <QSortFilterProxyModel>

#include <array>
#include <deque>
#include <optional>

// The download queue as a list model, newest first. It follows the engine's changes one row at a
// time: a progress tick changes one row and names only the roles whose values moved, so views
// redraw that row alone. It also keeps the counts of the statistics row and marks the selected rows.
class DownloadTaskModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int allCount READ allCount NOTIFY countsChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY countsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY countsChanged)
    Q_PROPERTY(int pausedCount READ pausedCount NOTIFY countsChanged)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY countsChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UrlRole,
        TitleRole,
        PostIdRole,
        PosterUrlRole,
        QualityRole,
        SizeLabelRole,
        FilePathRole,
        StatusRole, // DownloadTaskStatus as its index
        ReceivedBytesRole,
        TotalBytesRole,
        SpeedRole,
        CreatedAtRole,
        ProgressRole,
        ProgressPercentRole,
        RemainingSecondsRole, // -1 when there is no estimate
        SelectedRole,
        ProblemRole, // DownloadTaskProblem as its index
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<DownloadTask> tasks() const { return QList<DownloadTask>(m_tasks.cbegin(), m_tasks.cend()); }
    std::optional<DownloadTask> find(const QString &id) const;
    // In list order.
    QList<DownloadTask> filteredTasks(DownloadFilter filter) const;

    // Takes a whole list (start-up).
    void reset(const QList<DownloadTask> &tasks);
    // Follows one change of the engine's list. The row is a hint; the task's id decides.
    void apply(const DownloadTaskChange &change);
    void setSelectedIds(const QSet<QString> &ids);

    int allCount() const { return static_cast<int>(m_tasks.size()); }
    int activeCount() const { return count(DownloadTaskStatus::active) + count(DownloadTaskStatus::queued); }
    int completedCount() const { return count(DownloadTaskStatus::completed); }
    int pausedCount() const { return count(DownloadTaskStatus::paused); }
    int errorCount() const { return count(DownloadTaskStatus::error); }

    // The roles whose values differ between two records of one task.
    static QList<int> changedRoles(const DownloadTask &before, const DownloadTask &after);

Q_SIGNALS:
    void countsChanged();

private:
    int rowOf(const QString &id, int hint) const;
    int count(DownloadTaskStatus status) const { return m_counts[static_cast<size_t>(status)]; }
    void countIn(const DownloadTask &task, int delta);
    void recount();

    // A deque: a new task goes to the front of a long list without moving the rest.
    std::deque<DownloadTask> m_tasks;
    QSet<QString> m_ids;
    QSet<QString> m_selected;
    std::array<int, 5> m_counts{};
};

// The tasks of one status group (the screen's filter pills), in list order.
class DownloadTaskFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int filter READ filterIndex NOTIFY filterChanged)

public:
    explicit DownloadTaskFilterModel(QObject *parent = nullptr);

    DownloadFilter filter() const { return m_filter; }
    int filterIndex() const { return static_cast<int>(m_filter); }
    void setFilter(DownloadFilter filter);

Q_SIGNALS:
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DownloadFilter m_filter = DownloadFilter::all;
};
