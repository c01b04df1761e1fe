/*
 * Keeps the download list model and its status filter proxy in step with the engine. reset() takes
 * a whole list once; after that, apply() follows each change by the task's id. Every insert,
 * removal or change also updates m_ids, which finds duplicate inserts, and m_counts, which holds
 * one tally per status. countsChanged fires only when a tally can have moved. Selection is held
 * apart from the tasks in m_selected and reaches views through SelectedRole.
 * DownloadTaskFilterModel reads StatusRole back from this model to decide which rows it lists.
 */
#include "screen/download_manager/bloc/download_task_model.h"

namespace {

// Gives -1 when the task has no estimate, the value RemainingSecondsRole documents.
qint64 remainingSeconds(const DownloadTask &task)
{
    const auto remaining = task.estimatedTimeRemaining();
    return remaining ? static_cast<qint64>(remaining->count()) : -1;
}

} // namespace

int DownloadTaskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tasks.size());
}

QVariant DownloadTaskModel::data(const QModelIndex &index, int role) const
{
    // An invalid, out-of-range or child index gets an empty QVariant before at() is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DownloadTask &t = m_tasks.at(static_cast<size_t>(index.row()));
    switch (role) {
    case IdRole:
        return t.id;
    case UrlRole:
        return t.url;
    // The display role shares the title, so a plain view shows the title.
    case Qt::DisplayRole:
    case TitleRole:
        return t.title;
    case PostIdRole:
        return t.postId;
    case PosterUrlRole:
        return t.posterUrl;
    case QualityRole:
        return t.quality;
    case SizeLabelRole:
        return t.sizeLabel;
    case FilePathRole:
        return t.filePath;
    case StatusRole:
        return static_cast<int>(t.status);
    case ReceivedBytesRole:
        return t.receivedBytes;
    case TotalBytesRole:
        return t.totalBytes;
    case SpeedRole:
        return t.speedBytesPerSec;
    case CreatedAtRole:
        return t.createdAt;
    case ProgressRole:
        return t.progress();
    case ProgressPercentRole:
        return t.progressPercent();
    case RemainingSecondsRole:
        return remainingSeconds(t);
    case SelectedRole:
        // Selection comes from m_selected, not from the task, so setSelectedIds can flip it
        // without touching the task records.
        return m_selected.contains(t.id);
    case ProblemRole:
        return static_cast<int>(t.problem);
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadTaskModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {UrlRole, "url"},
        {TitleRole, "title"},
        {PostIdRole, "postId"},
        {PosterUrlRole, "posterUrl"},
        {QualityRole, "quality"},
        {SizeLabelRole, "sizeLabel"},
        {FilePathRole, "filePath"},
        {StatusRole, "status"},
        {ReceivedBytesRole, "receivedBytes"},
        {TotalBytesRole, "totalBytes"},
        {SpeedRole, "speedBytesPerSec"},
        {CreatedAtRole, "createdAt"},
        {ProgressRole, "progress"},
        {ProgressPercentRole, "progressPercent"},
        {RemainingSecondsRole, "remainingSeconds"},
        {SelectedRole, "selected"},
        {ProblemRole, "problem"},
    };
}

std::optional<DownloadTask> DownloadTaskModel::find(const QString &id) const
{
    // A hint of -1 makes rowOf scan the whole list.
    const int row = rowOf(id, -1);
    if (row < 0)
        return std::nullopt;
    return m_tasks[size_t(row)];
}

QList<DownloadTask> DownloadTaskModel::filteredTasks(DownloadFilter filter) const
{
    QList<DownloadTask> out;
    for (const auto &t : m_tasks) {
        if (downloadFilterAccepts(filter, t.status))
            out.append(t);
    }
    return out;
}

int DownloadTaskModel::rowOf(const QString &id, int hint) const
{
    // The engine's row is tried first, so an accurate hint costs one comparison. Otherwise the
    // first row with that id wins, or the result is -1.
    if (hint >= 0 && hint < rowCount() && m_tasks[size_t(hint)].id == id)
        return hint;
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void DownloadTaskModel::countIn(const DownloadTask &task, int delta)
{
    // One tally per status, indexed by the status's enum value.
    m_counts[static_cast<size_t>(task.status)] += delta;
}

void DownloadTaskModel::recount()
{
    m_counts = {};
    for (const auto &t : m_tasks)
        countIn(t, 1);
}

void DownloadTaskModel::reset(const QList<DownloadTask> &tasks)
{
    beginResetModel();
    // The task list, the id set and the tallies are rebuilt inside the reset brackets, so views
    // only ever see them in agreement.
    m_tasks.assign(tasks.cbegin(), tasks.cend());
    m_ids.clear();
    for (const auto &t : m_tasks)
        m_ids.insert(t.id);
    recount();
    endResetModel();
    Q_EMIT countsChanged();
}

QList<int> DownloadTaskModel::changedRoles(const DownloadTask &before, const DownloadTask &after)
{
    QList<int> roles;
    const auto add = [&](bool changed, int role) {
        if (changed)
            roles.append(role);
    };
    add(before.url != after.url, UrlRole);
    add(before.title != after.title, TitleRole);
    add(before.postId != after.postId, PostIdRole);
    add(before.posterUrl != after.posterUrl, PosterUrlRole);
    add(before.quality != after.quality, QualityRole);
    add(before.sizeLabel != after.sizeLabel, SizeLabelRole);
    add(before.filePath != after.filePath, FilePathRole);
    add(before.status != after.status, StatusRole);
    add(before.receivedBytes != after.receivedBytes, ReceivedBytesRole);
    add(before.totalBytes != after.totalBytes, TotalBytesRole);
    add(before.speedBytesPerSec != after.speedBytesPerSec, SpeedRole);
    // Either part of the creation time moving counts as a CreatedAtRole change. Ids are never
    // compared because both records are the same task.
    add(before.createdAt != after.createdAt || before.createdAtMicros != after.createdAtMicros, CreatedAtRole);
    // Derived values are compared by their computed results. If only receivedBytes changes, the
    // list holds ReceivedBytesRole plus only those derived roles whose values actually differ.
    add(before.progress() != after.progress(), ProgressRole);
    add(before.progressPercent() != after.progressPercent(), ProgressPercentRole);
    add(remainingSeconds(before) != remainingSeconds(after), RemainingSecondsRole);
    add(before.problem != after.problem, ProblemRole);
    return roles;
}

void DownloadTaskModel::apply(const DownloadTaskChange &change)
{
    using Kind = DownloadTaskChange::Kind;
    const QString &id = change.task.id;
    switch (change.kind) {
    case Kind::reset:
        return; // the caller hands the new list to reset()
    case Kind::inserted: {
        // An id already held falls through to the change path below, which finds its row by id.
        if (m_ids.contains(id))
            break; // already here: take it as a change
        // Out-of-range rows are pinned to the list's ends: with 3 tasks, row 7 becomes 3 (append)
        // and -1 becomes 0.
        const int row = std::clamp(change.row, 0, static_cast<int>(m_tasks.size()));
        beginInsertRows({}, row, row);
        m_tasks.insert(m_tasks.begin() + row, change.task);
        m_ids.insert(id);
        countIn(change.task, 1);
        endInsertRows();
        Q_EMIT countsChanged();
        return;
    }
    case Kind::removed: {
        const int row = rowOf(id, change.row);
        if (row < 0)
            return;
        beginRemoveRows({}, row, row);
        // The task is uncounted while it is still in the list, before erase.
        countIn(m_tasks[size_t(row)], -1);
        m_tasks.erase(m_tasks.begin() + row);
        m_ids.remove(id);
        endRemoveRows();
        // A removed id leaves the selection, so no stale id stays selected.
        m_selected.remove(id);
        Q_EMIT countsChanged();
        return;
    }
    case Kind::changed:
        break;
    }
    // The change path, also reached by a duplicate insert. An id that is not in the list is
    // dropped.
    const int row = rowOf(id, change.row);
    if (row < 0)
        return;
    DownloadTask &current = m_tasks[size_t(row)];
    const QList<int> roles = changedRoles(current, change.task);
    // A record that moved no role emits nothing.
    if (roles.isEmpty())
        return;
    // Taken before the record is overwritten. The task moves from its old status tally to its new
    // one.
    const bool statusMoved = current.status != change.task.status;
    countIn(current, -1);
    current = change.task;
    countIn(current, 1);
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
    // Progress ticks leave the status alone, so they do not wake the counters.
    if (statusMoved)
        Q_EMIT countsChanged();
}

void DownloadTaskModel::setSelectedIds(const QSet<QString> &ids)
{
    if (ids == m_selected)
        return;
    // flipped is the set of ids whose selection changed: with old {a,b} and new {b,c} it holds a
    // and c, and only their rows repaint SelectedRole.
    QStringList flipped;
    for (const auto &id : ids) {
        if (!m_selected.contains(id))
            flipped.append(id);
    }
    for (const auto &id : std::as_const(m_selected)) {
        if (!ids.contains(id))
            flipped.append(id);
    }
    // Stored before the signals, so data() already answers with the new selection.
    m_selected = ids;
    for (const auto &id : std::as_const(flipped)) {
        const int row = rowOf(id, -1);
        if (row < 0)
            continue;
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, {SelectedRole});
    }
}

DownloadTaskFilterModel::DownloadTaskFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setFilterRole(DownloadTaskModel::StatusRole);
    // With a dynamic filter, a row whose status changes enters or leaves the proxy on the source's
    // dataChanged.
    setDynamicSortFilter(true);
}

void DownloadTaskFilterModel::setFilter(DownloadFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // Runs filterAcceptsRow again for every source row.
    invalidateFilter();
    Q_EMIT filterChanged();
}

bool DownloadTaskFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex at = sourceModel()->index(sourceRow, 0, sourceParent);
    // The status comes back from its int role, the index DownloadTaskModel stores it as.
    const auto status = static_cast<DownloadTaskStatus>(at.data(DownloadTaskModel::StatusRole).toInt());
    return downloadFilterAccepts(m_filter, status);
}
