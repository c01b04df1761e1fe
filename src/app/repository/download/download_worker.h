#pragma once

#include "data/local/database/model/download_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

struct TransferRequest
{
    quint64 token = 0;
    QUrl url;
    QString path;
    // Validator of the entity the partial file came from; sent as If-Range when resuming.
    QString validator;
    qint64 previousTotal = 0;
    // The engine's record of the file at `path`: the transfer writes only into that file.
    DownloadFile file;
};

struct TransferResult
{
    enum class Outcome { completed, stopped, failed };
    Outcome outcome = Outcome::failed;
    qint64 fileLength = 0;
    qint64 total = 0;
    QString validator;
    QString message; // never shown; kept for diagnostics
    bool diskFull = false; // a write failed for want of space
    bool notOurs = false;  // the file at the path is not the recorded one: left as it was
    // The file as the transfer left it; none when it was never opened.
    std::optional<FileIdentity> identity;
};

Q_DECLARE_METATYPE(TransferRequest)
Q_DECLARE_METATYPE(TransferResult)

// Runs the transfers on its own thread and writes the files there, reading through a bounded
// buffer so memory stays flat whatever the file size. Two transports share the answer handling
// below: libcurl (loaded at run time; the faster one over TLS) and QNetworkAccessManager.
// Every slot must be called on the worker's thread (queued).
class DownloadWorker : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        std::optional<QSslConfiguration> sslConfiguration;
        // What the Qt transport's reply buffers.
        qint64 readBufferSize = 64 * 1024;
        // libcurl's receive buffer, and the most the file is written with at once: TLS hands
        // the body over a 16 KiB record at a time, and one write each cost more than the copy.
        qint64 writeBufferSize = 512 * 1024;
        // Called on the worker's thread just before it opens or removes a task's file; unset but in
        // tests, which change the file there, after the engine's own check.
        std::function<void(const QString &path)> beforeFileAct;
        int connectTimeoutMs = 60 * 1000;
        int transferTimeoutMs = 21600 * 1000;
    };
    enum class Transport { automatic, curl, qt };

    // libcurl when it can be loaded (unless Qt is asked for), else QNetworkAccessManager.
    static DownloadWorker *create(Config config, Transport transport = Transport::automatic);
    static bool curlAvailable();

    virtual void start(const TransferRequest &request) = 0;
    virtual void stop(quint64 token) = 0;
    // Removes the file only while it is still the recorded one.
    void removeFile(const DownloadFile &record);

Q_SIGNALS:
    // The answer was accepted: writing starts at `offset`; `total` is 0 when unknown.
    void began(quint64 token, qint64 offset, qint64 total, const QString &validator);
    void progress(quint64 token, qint64 received, qint64 total);
    void finished(quint64 token, const TransferResult &result);

protected:
    explicit DownloadWorker(Config config) : m_config(std::move(config)) {}

    // The parts of an answer's head that decide what happens to its body.
    struct ResponseHead
    {
        int status = 0;
        QByteArray contentLength;
        QByteArray contentRange;
        QByteArray etag;
        QByteArray lastModified;
    };

    struct TransferState
    {
        TransferRequest request;
        QFile file;
        qint64 existing = 0;
        qint64 received = 0;
        qint64 total = 0;
        qint64 contentLength = -1;
        bool ifRangeSent = false;
        bool decided = false;
        bool restarted = false;
        // Resuming without a validator: the last `overlap` bytes of the partial file are asked for
        // again and must come back unchanged before anything is appended.
        qint64 overlap = 0;
        qint64 overlapChecked = 0;
        QByteArray overlapBytes;
        std::optional<TransferResult> earlyResult;
        QString validator;
        QElapsedTimer sinceProgress;
        // Body bytes taken but not yet written; `received` counts them, the file does not yet.
        std::unique_ptr<char[]> pending;
        qint64 pendingSize = 0;
    };

    enum class Decision { write, done, restart };

    // Called before each request: the partial file's length and the headers to send.
    void prepare(TransferState &t, QList<QPair<QByteArray, QByteArray>> &headers);
    // Once per answer with its final status: opens the file (and emits began) or sets earlyResult.
    Decision decide(TransferState &t, const ResponseHead &head);
    // Opens the recorded file for writing, appended to or emptied; false with earlyResult set when
    // it is not the recorded file or cannot be opened.
    bool openFile(TransferState &t, bool append);
    // Drops what this answer was going to add; the next request asks for the whole file.
    Decision startOver(TransferState &t);
    // write: go on; done: earlyResult is set; restart: the file starts over with a new request.
    Decision writeChunk(TransferState &t, const char *data, qint64 size);
    // Writes the bytes waiting in `pending`; false (and nothing waiting any more) when that failed.
    bool writePending(TransferState &t);
    // The result of an answer whose transport ended; `transportError` empty when it ended cleanly.
    TransferResult endResult(TransferState &t, const QString &transportError);
    // Closes the file, completes the result's lengths and emits finished.
    void emitFinished(TransferState &t, TransferResult result);

    Config m_config;
};

// Carries one transfer's result (or a finished job) back to the coroutine that waits for it. Its
// owner can also end the wait without a result (abandon) when it goes away first: a coroutine left
// waiting for a signal that never comes never finishes and never frees its frame.
class TransferWatch : public QObject
{
    Q_OBJECT

    struct Awaiter
    {
        TransferWatch *watch;
        bool await_ready() const noexcept { return watch->m_settled; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { watch->m_waiting = waiting; }
        std::optional<TransferResult> await_resume() const { return watch->m_result; }
    };

public:
    explicit TransferWatch(QObject *parent = nullptr);

    // co_await on it: the result done() carried, resumed from the event loop; none once abandoned.
    Awaiter result() { return Awaiter{this}; }
    // Ends the wait now, without a result. The waiting coroutine must then leave its owner alone.
    void abandon();

Q_SIGNALS:
    void done(const TransferResult &result);

private:
    void settle(std::optional<TransferResult> result);

    bool m_settled = false;
    std::optional<TransferResult> m_result;
    std::coroutine_handle<> m_waiting;
};
