#pragma once

#include "data/local/database/model/download_file.h"
#include "data/local/model/download_task.h"
#include "repository/download/download_file_records.h"
#include "repository/download/download_queue_writer.h"
#include "repository/download/download_speed.h"
#include "repository/download/download_worker.h"

#include <QCoro/QCoroTask>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class DownloadFileDao;
class SharedPreferenceHelper;

struct DownloadRequest
{
    QString url;
    QString title;
    qint64 postId = 0;
    QString posterUrl;
    QString quality;
    QString sizeLabel;
};

struct DownloadRepositoryOptions
{
    // Trust settings for HTTPS; tests hand in their loopback server's certificate here.
    std::optional<QSslConfiguration> sslConfiguration;
    qint64 readBufferSize = 64 * 1024;
    // libcurl's receive buffer and the largest single write to a file.
    qint64 writeBufferSize = 512 * 1024;
    // Shows a file (its absolute path, inside a download folder) in the desktop's file manager; the
    // reveal action does nothing when unset.
    std::function<QCoro::Task<void>(QString)> showInFileManager;
    DownloadWorker::Transport transport = DownloadWorker::Transport::automatic;
    // Wall clock in microseconds since the epoch: ids and creation times of new tasks. The system
    // clock when unset.
    std::function<qint64()> clockMicros;
    // Stores the list in the queue file, on the writer's thread; DownloadQueueFile::write when unset.
    DownloadQueueWriter::WriteFunction queueFileWriter;
    // How long changes gather before the queue file is written.
    int queueWriteDelayMs = 250;
    // Where the engine keeps its records of the files it made. When unset it opens the application's
    // database (zelmora.db in the application-support folder) itself.
    std::shared_ptr<DownloadFileDao> fileRecords;
    // Called on the transfer thread just before a task's file is opened or removed there; for tests,
    // which change the file at that moment.
    std::function<void(const QString &path)> beforeFileAct;
};

// The download engine: owns the task list and the queue file, runs at most maxConcurrent transfers
// at once on a worker thread, and reports every change of the list row by row. Used on the UI
// thread; the queue file is written on a thread of its own, a burst of changes at a time.
// Outcomes are reported only through the tasks' status.
//
// The queue file only names paths. What the engine may do with the file a task names, its records
// say (DownloadFileRecords): anything but its own file is left alone and the task shows as damaged.
// The download folders (current, default, earlier) only narrow where that may be. Every task id is
// unique once the queue is read, and every act concerns exactly one task.
class DownloadRepository : public QObject
{
    Q_OBJECT

public:
    using Options = DownloadRepositoryOptions;

    explicit DownloadRepository(std::shared_ptr<SharedPreferenceHelper> preferences, Options options = {},
                                QObject *parent = nullptr);
    ~DownloadRepository() override;

    // Start-up: queue file, download folder, concurrency. Runs once; false when it failed (retried
    // by the next call that waits for it).
    QCoro::Task<bool> init();
    bool startedUp() const { return m_startedUp; }

    QList<DownloadTask> tasks() const { return QList<DownloadTask>(m_tasks.cbegin(), m_tasks.cend()); }
    int maxConcurrent() const { return m_maxConcurrent; }
    QString queueFilePath() const { return m_queueFile; }

    // The task that now stands for the address; none when start-up failed.
    QCoro::Task<std::optional<DownloadTask>> enqueue(DownloadRequest request);
    QCoro::Task<void> pause(QString id);
    // Also the retry of a failed task.
    QCoro::Task<void> resume(QString id);
    QCoro::Task<void> deleteTask(QString id);
    QCoro::Task<void> deleteMany(QStringList ids);
    // Asks the file manager to show the file, else opens its folder; never opens the file itself.
    QCoro::Task<void> revealInFileManager(QString path);
    // Looks at the task's file again now and shows what it finds on the task (a file replaced or
    // gone since); the task as it then stands, none for an unknown id. Asked before playing.
    std::optional<DownloadTask> recheck(const QString &id);

    QCoro::Task<void> setMaxConcurrentDownloads(int n);
    QCoro::Task<QString> getDownloadsDirectoryPath();
    // Raises, storing nothing, when the folder cannot be made.
    QCoro::Task<void> setDownloadsDirectory(QString path);

    // File name of a download from its address: decoded last path segment, or "download".
    static QString fileNameFromUrl(const QString &url);

    // Writes changes not yet in the queue file now, after any write still running, and waits for
    // it. The application calls it on its way out; true when the file holds the current list.
    bool flushQueueFile();

Q_SIGNALS:
    // Every change of the list (newest first), in order; progress at most every 200 ms per task.
    void tasksChanged(const DownloadTaskChange &change);
    // enqueue() took a request: the task that now stands for its address, new or already listed.
    void enqueued(const DownloadTask &task);
    // A write of the queue file ended.
    void queueFileWritten(bool ok);
    void initFinished(bool ok);

private:
    QCoro::Task<bool> ensureStarted();
    QCoro::Task<bool> runInit();
    // The file a transfer of the task may write into: its own, or a new one made here (never one
    // found in place). None when there is none; `damaged` when what lies at its path is not its own.
    std::optional<DownloadFile> fileToWrite(const DownloadTask &task, const QString &path, bool *damaged);
    QString resolveDownloadsDir();
    // The default folder's path; made only when a download needs it.
    static QString defaultDownloadsDir();
    // Every folder a task's file may lie in: the current one, the default one and earlier ones.
    QStringList downloadFolders() const;
    bool pathIsSafe(const QString &path) const;
    // The problem a task's file gives it now (a damaged path, a completed file gone), else none;
    // a disk-full failure stays until the task runs again.
    DownloadTaskProblem fileProblem(const DownloadTask &task);
    // Looks again at the files of completed tasks (the download folders changed on disk).
    void recheckFiles();
    void watchFolders();
    // A free path in the download folder for a task that has none yet.
    QString buildFilePath(const QString &url);
    // Counts the task's address and path in (delta 1) or out (-1) of the lookups below.
    void index(const DownloadTask &task, int delta);
    void publishReset();
    void publishChanged(int row);
    void persist();
    bool update(const DownloadTask &task);
    QString newTaskId(qint64 micros);
    // Takes the row out of the list and announces it; the task it held.
    DownloadTask removeRow(int row);
    // A new queued task for the request at the row, announced and started when a slot is free.
    DownloadTask insertNewTask(const DownloadRequest &request, int row);
    std::optional<DownloadTask> find(const QString &id) const;
    int indexOf(const QString &id) const;
    QCoro::Task<void> pumpQueue();
    QCoro::Task<void> runDownload(QString id);
    void cancelTransfer(const QString &id);
    void onBegan(quint64 token, qint64 offset, qint64 total, const QString &validator);
    void onProgress(quint64 token, qint64 received, qint64 total);
    void onFinished(quint64 token, const TransferResult &result);
    // Runs a job on the worker thread; the watch's done() fires on this thread once it ran.
    TransferWatch *postToWorker(std::function<void(DownloadWorker *)> job);
    static qint64 nowMs();
    qint64 nowMicros() const;

    std::shared_ptr<SharedPreferenceHelper> m_preferences;
    Options m_options;
    QThread m_thread;
    DownloadWorker *m_worker = nullptr;

    // Newest first. A deque: new tasks go to the front of a long queue without moving it.
    std::deque<DownloadTask> m_tasks;
    mutable QHash<QString, int> m_rowHints; // id -> where it stood when last looked up
    QHash<QString, int> m_urlCounts;        // address -> tasks with it
    QHash<QString, int> m_pathCounts;       // file path -> tasks with it
    qint64 m_lastIdMicros = 0;              // highest numeric id in use or issued
    QList<DownloadTask> m_queueSnapshot; // what the writer stores; see the constructor
    std::unique_ptr<DownloadQueueWriter> m_writer;
    QString m_queueFile;
    QString m_downloadsDir;
    bool m_startedUp = false;
    bool m_initRunning = false;
    int m_maxConcurrent = 2;

    QHash<QString, quint64> m_cancelTokens;     // task id -> token of its running transfer
    QHash<quint64, QString> m_tokenIds;
    QSet<QString> m_stopRequested;
    QHash<QString, qint64> m_lastPublishedAt;
    QHash<QString, std::optional<SpeedSample>> m_speedSamples;
    QHash<quint64, TransferWatch *> m_watches;
    QSet<TransferWatch *> m_jobWatches; // worker jobs still awaited
    bool m_closing = false;
    QStringList m_earlierFolders;
    QFileSystemWatcher *m_folderWatcher = nullptr;
    quint64 m_lastToken = 0;
    std::unique_ptr<DownloadFileRecords> m_files;
};
