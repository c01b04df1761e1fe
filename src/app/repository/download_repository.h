#pragma once

#include "data/local/model/download_task.h"
#include "repository/download/download_speed.h"
#include "repository/download/download_worker.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QThread>

#include <memory>
#include <optional>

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
    // D-Bus connection the reveal action talks to; the session bus when unset.
    QString dbusConnectionName;
    DownloadWorker::Transport transport = DownloadWorker::Transport::automatic;
};

// The download engine: owns the task list and the queue file, runs at most maxConcurrent transfers
// at once on a worker thread, and publishes the list on every change. Used on the UI thread.
// Outcomes are reported only through the tasks' status.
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

    QList<DownloadTask> tasks() const { return m_tasks; }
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

    QCoro::Task<void> setMaxConcurrentDownloads(int n);
    QCoro::Task<QString> getDownloadsDirectoryPath();
    QCoro::Task<void> setDownloadsDirectory(QString path);

    // File name of a download from its address: decoded last path segment, or "download".
    static QString fileNameFromUrl(const QString &url);

Q_SIGNALS:
    // Every change of the list, newest first.
    void tasksPublished(const QList<DownloadTask> &tasks);
    void initFinished(bool ok);

private:
    QCoro::Task<bool> ensureStarted();
    bool runInit();
    QString resolveDownloadsDir();
    static QString defaultDownloadsDir();
    QString buildFilePath(const QString &url, const QString &excludingId);
    void publish();
    void persist();
    bool update(const DownloadTask &task);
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

    std::shared_ptr<SharedPreferenceHelper> m_preferences;
    Options m_options;
    QThread m_thread;
    DownloadWorker *m_worker = nullptr;

    QList<DownloadTask> m_tasks;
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
    quint64 m_lastToken = 0;
};
