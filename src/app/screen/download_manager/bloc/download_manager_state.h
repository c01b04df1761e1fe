#pragma once

#include "data/local/model/download_task.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

enum class DownloadFilter { all, active, completed, paused, error };

// Whether a task of this status is listed under the filter; `active` also lists queued tasks.
inline bool downloadFilterAccepts(DownloadFilter filter, DownloadTaskStatus status)
{
    switch (filter) {
    case DownloadFilter::all:
        return true;
    case DownloadFilter::active:
        return status == DownloadTaskStatus::active || status == DownloadTaskStatus::queued;
    case DownloadFilter::completed:
        return status == DownloadTaskStatus::completed;
    case DownloadFilter::paused:
        return status == DownloadTaskStatus::paused;
    case DownloadFilter::error:
        return status == DownloadTaskStatus::error;
    }
    return false;
}

// What the screens see of the download queue besides the tasks themselves, which the bloc's task
// model holds: published row by row, they would otherwise make every progress tick a new state.
// Replaced whole on every change; the views read it whole as `bloc.state`.
struct DownloadManagerState
{
    Q_GADGET
    QML_VALUE_TYPE(downloadManagerState)
    // DownloadFilter as its index.
    Q_PROPERTY(int filter READ filterIndex)
    Q_PROPERTY(bool selectionMode MEMBER selectionMode)
    Q_PROPERTY(QStringList selectedIds READ selectedIdList)
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(int enqueueTick MEMBER enqueueTick)

public:
    int filterIndex() const { return static_cast<int>(filter); }
    QStringList selectedIdList() const { return QStringList(selectedIds.cbegin(), selectedIds.cend()); }

    DownloadFilter filter = DownloadFilter::all;
    bool selectionMode = false;
    QSet<QString> selectedIds;
    bool initialized = false;
    int enqueueTick = 0;
};
