#pragma once

#include "core/bloc_effect.h"
#include "data/local/model/download_task.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DownloadManagerBloc;

// The title page's downloads tray: the newest downloads of the shared queue, whatever their title.
namespace DownloadsTray {

// The `count` newest by creation time, newest first.
QList<DownloadTask> newest(QList<DownloadTask> tasks, int count = 4);
// What stands in the way of the task (DownloadFormat::problemText), else its status.
QString statusText(const DownloadTask &task);
// The bar: full for completed and failed tasks, else the progress.
double barFill(const DownloadTask &task);

enum class Action { pause, resume, play, retry };
Action actionFor(DownloadTaskStatus status);
// The row's action as the downloads page offers it: none for a finished download without its
// usable file (nothing to play), nor a resume or retry of a damaged one (its path is never written).
std::optional<Action> actionFor(const DownloadTask &task);
QString actionTooltip(Action action);
QString actionIcon(Action action); // under assets/img

} // namespace DownloadsTray

// The tray's rows over the shared download queue: rebuilt whenever the queue's list changes, so
// progress, status texts and actions follow the transfers live.
class PostDownloadsTrayModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The queue's bloc (the page lends the locator's); unset: the locator's.
    Q_PROPERTY(QObject *downloads READ downloads WRITE setDownloads NOTIFY downloadsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // How long the plain bar of a missing file stays.
    Q_PROPERTY(int missingFileMs READ missingFileMs CONSTANT)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        PosterUrlRole,
        StatusRole, // DownloadTaskStatus as its index
        StatusTextRole,
        BarFillRole,
        ActionIconRole, // "" when the row has no action
        ActionTooltipRole,
        ProblemRole, // DownloadTaskProblem as its index
    };

    explicit PostDownloadsTrayModel(QObject *parent = nullptr);

    QObject *downloads() const;
    void setDownloads(QObject *downloads);
    int count() const { return int(m_rows.size()); }
    static int missingFileMs();
    QList<DownloadTask> rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row's one action, if it has one: pause, resume, retry go to the queue; play hands back
    // what the tray's view performs (the player route, or the plain bar saying the file is gone),
    // else an empty message.
    Q_INVOKABLE BlocEffect act(const QString &id);

Q_SIGNALS:
    void downloadsChanged();
    void countChanged();

private:
    void follow(DownloadManagerBloc *downloads);
    void rebuild();

    QPointer<DownloadManagerBloc> m_downloads;
    QList<QMetaObject::Connection> m_connections;
    QList<DownloadTask> m_rows;
};
