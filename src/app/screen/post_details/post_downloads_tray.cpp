/*
 * Turns the shared download queue into a short list model for the title page's tray. The
 * DownloadsTray functions pick the newest tasks and derive each row's status text, bar fill and
 * offered action from the task alone. The model follows a DownloadManagerBloc's task model and
 * rebuilds its rows on every insert, removal, data change, reset or layout change. A rebuild with
 * the same ids in the same order only re-emits dataChanged, while any other change resets the
 * model. act finds a row by id and either posts the matching event to the bloc or returns the play
 * effect.
 */
#include "screen/post_details/post_downloads_tray.h"

#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/download_format.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "utils/locator.h"

#include <algorithm>

namespace DownloadsTray {

QList<DownloadTask> newest(QList<DownloadTask> tasks, int count)
{
    // The sort is on createdAt, then createdAtMicros, both descending. It is stable, so tasks with
    // equal timestamps keep their queue order. Example: five tasks with the default count of 4
    // lose the oldest one.
    std::stable_sort(tasks.begin(), tasks.end(), [](const DownloadTask &a, const DownloadTask &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.createdAtMicros > b.createdAtMicros;
    });
    if (tasks.size() > count)
        tasks.resize(count);
    return tasks;
}

QString statusText(const DownloadTask &task)
{
    // A problem outranks the status, so a completed task with a problem shows the problem text,
    // not "تکمیل".
    if (task.problem != DownloadTaskProblem::none)
        return DownloadFormat::problemText(int(task.problem));
    switch (task.status) {
    case DownloadTaskStatus::queued:
    case DownloadTaskStatus::active:
        // Queued and active tasks both show the percent; a progressPercent of 42 gives "42%".
        return QString::number(task.progressPercent()) + QLatin1Char('%');
    case DownloadTaskStatus::paused:
        return QStringLiteral("توقف");
    case DownloadTaskStatus::completed:
        return QStringLiteral("تکمیل");
    case DownloadTaskStatus::error:
        return QStringLiteral("خطا");
    }
    // Reached only for a status value outside the listed cases.
    return {};
}

double barFill(const DownloadTask &task)
{
    // Completed and failed tasks fill the bar. Others clamp the progress into 0..1, so 1.2 draws
    // as 1.0 and -0.1 draws as 0.
    if (task.status == DownloadTaskStatus::completed || task.status == DownloadTaskStatus::error)
        return 1.0;
    return std::clamp(task.progress(), 0.0, 1.0);
}

Action actionFor(DownloadTaskStatus status)
{
    switch (status) {
    case DownloadTaskStatus::queued:
    case DownloadTaskStatus::active:
        return Action::pause;
    case DownloadTaskStatus::paused:
        return Action::resume;
    case DownloadTaskStatus::completed:
        return Action::play;
    case DownloadTaskStatus::error:
        return Action::retry;
    }
    return Action::pause;
}

std::optional<Action> actionFor(const DownloadTask &task)
{
    // Only the paused and error cases below read this.
    const bool damaged = task.problem == DownloadTaskProblem::damagedPath;
    switch (task.status) {
    case DownloadTaskStatus::completed:
        // A completed task with any problem has nothing to play, so it gets no action.
        if (task.problem != DownloadTaskProblem::none)
            return std::nullopt;
        break;
    case DownloadTaskStatus::paused:
    case DownloadTaskStatus::error:
        // A damaged path blocks resume and retry. Other problems still fall through to the
        // status's action.
        if (damaged)
            return std::nullopt;
        break;
    case DownloadTaskStatus::queued:
    case DownloadTaskStatus::active:
        break;
    }
    // Queued and active tasks always get pause, whatever their problem.
    return actionFor(task.status);
}

QString actionTooltip(Action action)
{
    switch (action) {
    case Action::pause: return QStringLiteral("توقف دانلود");
    case Action::resume: return QStringLiteral("ادامه دانلود");
    case Action::play: return QStringLiteral("پخش در پلیر برنامه");
    case Action::retry: return QStringLiteral("تلاش مجدد");
    }
    return {};
}

QString actionIcon(Action action)
{
    switch (action) {
    case Action::pause: return QStringLiteral("download/ic_pause_duotone.svg");
    case Action::resume:
    case Action::retry: return QStringLiteral("download/ic_download_duotone.svg");
    case Action::play: return QStringLiteral("download/ic_play_circle_duotone.svg");
    }
    return {};
}

} // namespace DownloadsTray

using namespace DownloadsTray;

PostDownloadsTrayModel::PostDownloadsTrayModel(QObject *parent) : QAbstractListModel(parent)
{
    // Without a registered bloc, m_downloads stays null and the tray stays empty until
    // setDownloads gives one.
    if (locator().isRegistered<DownloadManagerBloc>())
        follow(&locator().get<DownloadManagerBloc>());
}

QObject *PostDownloadsTrayModel::downloads() const
{
    return m_downloads.data();
}

void PostDownloadsTrayModel::setDownloads(QObject *downloads)
{
    auto *bloc = qobject_cast<DownloadManagerBloc *>(downloads);
    // Objects that are not a DownloadManagerBloc, null, and the bloc already followed are ignored,
    // and no signal fires for them.
    if (!bloc || bloc == m_downloads)
        return;
    follow(bloc);
    Q_EMIT downloadsChanged();
}

void PostDownloadsTrayModel::follow(DownloadManagerBloc *downloads)
{
    // Dropping the old connections stops the previous bloc's task model from triggering rebuilds
    // here.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_downloads = downloads;
    DownloadTaskModel *tasks = downloads->tasksModel();
    // Every kind of change rebuilds the whole short list rather than applying the single row
    // change.
    const auto again = [this] { rebuild(); };
    m_connections << connect(tasks, &QAbstractItemModel::rowsInserted, this, again)
                  << connect(tasks, &QAbstractItemModel::rowsRemoved, this, again)
                  << connect(tasks, &QAbstractItemModel::dataChanged, this, again)
                  << connect(tasks, &QAbstractItemModel::modelReset, this, again)
                  << connect(tasks, &QAbstractItemModel::layoutChanged, this, again);
    rebuild();
}

void PostDownloadsTrayModel::rebuild()
{
    // m_downloads is a QPointer, so a destroyed bloc reads as null and yields no rows.
    const QList<DownloadTask> next = m_downloads ? newest(m_downloads->tasks()) : QList<DownloadTask>{};
    bool sameRows = next.size() == m_rows.size();
    // sameRows survives only if the count matches and every id matches in order.
    for (int i = 0; sameRows && i < next.size(); ++i)
        sameRows = next[i].id == m_rows[i].id;
    if (sameRows) {
        // Progress ticks change the rows in place, so a pointer resting on an action keeps its tooltip.
        m_rows = next;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // On the reset path, countChanged fires only when the length changes. Going from 3 rows to 4
    // emits it, while reordering 4 rows does not.
    const int before = count();
    beginResetModel();
    m_rows = next;
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

int PostDownloadsTrayModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PostDownloadsTrayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DownloadTask &task = m_rows[index.row()];
    switch (role) {
    case IdRole: return task.id;
    case TitleRole: return task.title;
    case PosterUrlRole: return task.posterUrl;
    case StatusRole: return int(task.status);
    case StatusTextRole: return statusText(task);
    case BarFillRole: return barFill(task);
    // A row without an action gives an empty icon and tooltip, which the view reads as "no
    // button".
    case ActionIconRole: {
        const std::optional<Action> action = actionFor(task);
        return action ? actionIcon(*action) : QString();
    }
    case ActionTooltipRole: {
        const std::optional<Action> action = actionFor(task);
        return action ? actionTooltip(*action) : QString();
    }
    case ProblemRole: return int(task.problem);
    default: return {};
    }
}

QHash<int, QByteArray> PostDownloadsTrayModel::roleNames() const
{
    return {{IdRole, "taskId"},           {TitleRole, "title"},         {PosterUrlRole, "posterUrl"},
            {StatusRole, "status"},       {StatusTextRole, "statusText"}, {BarFillRole, "barFill"},
            {ActionIconRole, "actionIcon"}, {ActionTooltipRole, "actionTooltip"}, {ProblemRole, "problem"}};
}

int PostDownloadsTrayModel::missingFileMs()
{
    // Exposes kDownloadedFileMissingMs to QML through the constant property.
    return kDownloadedFileMissingMs;
}

BlocEffect PostDownloadsTrayModel::act(const QString &id)
{
    // This empty message is what every path returns when it does not produce a play effect.
    const BlocEffect nothing = BlocEffect::message({}, false);
    if (!m_downloads)
        return nothing;
    const auto row = std::find_if(m_rows.cbegin(), m_rows.cend(), [&id](const DownloadTask &t) { return t.id == id; });
    if (row == m_rows.cend())
        return nothing;
    const DownloadTask task = *row;
    // The action is recomputed from the current row, so a click on a button whose status has since
    // changed acts on the current action.
    const std::optional<Action> action = actionFor(task);
    if (!action)
        return nothing;
    switch (*action) {
    case Action::pause:
        // Pause, resume and retry are posted as events. Their outcome comes back through the task
        // model's signals, which rebuild the rows.
        m_downloads->add(DownloadPaused{id});
        break;
    case Action::resume:
        m_downloads->add(DownloadResumed{id});
        break;
    case Action::retry:
        m_downloads->add(DownloadRetried{id});
        break;
    case Action::play:
        // An empty result from playDownloadedTask becomes the empty message.
        return playDownloadedTask(task).value_or(nothing);
    }
    return nothing;
}
