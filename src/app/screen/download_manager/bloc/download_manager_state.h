#pragma once

#include "data/local/model/download_task.h"

#include <QList>
#include <QSet>

#include <optional>

enum class DownloadFilter { all, active, completed, paused, error };

// The download queue as the screens see it. Replaced whole on every change.
struct DownloadManagerState
{
    QList<DownloadTask> tasks;
    DownloadFilter filter = DownloadFilter::all;
    bool selectionMode = false;
    QSet<QString> selectedIds;
    bool initialized = false;
    int enqueueTick = 0;

    struct Changes
    {
        std::optional<QList<DownloadTask>> tasks;
        std::optional<DownloadFilter> filter;
        std::optional<bool> selectionMode;
        std::optional<QSet<QString>> selectedIds;
        std::optional<bool> initialized;
        std::optional<int> enqueueTick;
    };
    DownloadManagerState copyWith(const Changes &c) const
    {
        DownloadManagerState s = *this;
        if (c.tasks)
            s.tasks = *c.tasks;
        if (c.filter)
            s.filter = *c.filter;
        if (c.selectionMode)
            s.selectionMode = *c.selectionMode;
        if (c.selectedIds)
            s.selectedIds = *c.selectedIds;
        if (c.initialized)
            s.initialized = *c.initialized;
        if (c.enqueueTick)
            s.enqueueTick = *c.enqueueTick;
        return s;
    }

    int allCount() const { return static_cast<int>(tasks.size()); }
    int activeCount() const { return count(DownloadTaskStatus::active) + count(DownloadTaskStatus::queued); }
    int completedCount() const { return count(DownloadTaskStatus::completed); }
    int pausedCount() const { return count(DownloadTaskStatus::paused); }
    int errorCount() const { return count(DownloadTaskStatus::error); }

    QList<DownloadTask> filteredTasks() const
    {
        if (filter == DownloadFilter::all)
            return tasks;
        QList<DownloadTask> out;
        for (const auto &t : tasks) {
            const bool keep = filter == DownloadFilter::active
                                  ? (t.status == DownloadTaskStatus::active || t.status == DownloadTaskStatus::queued)
                                  : t.status == statusOf(filter);
            if (keep)
                out.append(t);
        }
        return out;
    }

private:
    int count(DownloadTaskStatus status) const
    {
        int n = 0;
        for (const auto &t : tasks)
            n += t.status == status ? 1 : 0;
        return n;
    }
    static DownloadTaskStatus statusOf(DownloadFilter f)
    {
        switch (f) {
        case DownloadFilter::completed:
            return DownloadTaskStatus::completed;
        case DownloadFilter::paused:
            return DownloadTaskStatus::paused;
        case DownloadFilter::error:
            return DownloadTaskStatus::error;
        default:
            return DownloadTaskStatus::active;
        }
    }
};
