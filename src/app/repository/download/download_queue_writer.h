#pragma once

#include "data/local/model/download_task.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// Keeps the queue file up to date without doing the work on the UI thread. Changes are only marked
// here; the list is serialised and written (atomically) on the writer's own thread. A burst of
// changes gives one write: the first change starts a short delay and the write then takes the list
// as it stands; changes made while a write runs lead to one more write once it is done.
// flush() writes whatever is still pending and waits for it: the exit path calls it.
class DownloadQueueWriter : public QObject
{
    Q_OBJECT

public:
    // Runs on the writer's thread; false when the file could not be replaced.
    using WriteFunction = std::function<bool(const QString &path, const QList<DownloadTask> &tasks)>;
    // Called on the owner's thread when a write starts: the list to store.
    using Snapshot = std::function<QList<DownloadTask>()>;

    DownloadQueueWriter(Snapshot snapshot, WriteFunction write, int delayMs, QObject *parent = nullptr);
    // Flushes, then stops the thread.
    ~DownloadQueueWriter() override;

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    // The list changed; it reaches the file with the next write.
    void markChanged();
    // Writes the latest list now unless it is already on disk, after any write still running.
    // Blocks the caller until then. True when the file holds the latest list.
    bool flush();
    // Changes not yet stored (a failed write counts as not stored).
    bool hasPendingChanges() const { return m_generation != m_stored; }

Q_SIGNALS:
    // One write ended; a failed write is not retried until the next change (or flush).
    void written(bool ok);

private:
    void startWrite();
    void finished(quint64 generation, bool ok);

    Snapshot m_snapshot;
    WriteFunction m_write;
    QString m_path;
    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread; the writes run in its events
    QTimer m_delay;
    quint64 m_generation = 0; // bumped on every change
    quint64 m_started = 0;    // generation of the latest write started
    quint64 m_stored = 0;     // generation the file is known to hold
    // Generation of the last successful write, as the writer's thread knows it before its report
    // arrives here.
    std::shared_ptr<std::atomic<quint64>> m_storedByThread = std::make_shared<std::atomic<quint64>>(0);
    bool m_writing = false;
};
