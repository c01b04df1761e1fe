#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct TransferRequest
{
    quint64 token = 0;
    QUrl url;
    QString path;
    // Validator of the entity the partial file came from; sent as If-Range when resuming.
    QString validator;
    qint64 previousTotal = 0;
};

struct TransferResult
{
    enum class Outcome { completed, stopped, failed };
    Outcome outcome = Outcome::failed;
    qint64 fileLength = 0;
    qint64 total = 0;
    QString validator;
    QString message; // never shown; kept for diagnostics in tests
};

Q_DECLARE_METATYPE(TransferRequest)
Q_DECLARE_METATYPE(TransferResult)

// Runs the transfers on its own thread: HTTP through one QNetworkAccessManager and file writes,
// reading through a fixed buffer so memory stays flat whatever the file size.
// Every public slot must be called on the worker's thread (queued).
class DownloadWorker : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        std::optional<QSslConfiguration> sslConfiguration;
        qint64 readBufferSize = 256 * 1024;
        int connectTimeoutMs = 60 * 1000;
        int transferTimeoutMs = 21600 * 1000;
    };

    explicit DownloadWorker(Config config);
    ~DownloadWorker() override;

public Q_SLOTS:
    void start(const TransferRequest &request);
    void stop(quint64 token);
    void removeFile(const QString &path);

Q_SIGNALS:
    // The answer was accepted: writing starts at `offset`; `total` is 0 when unknown.
    void began(quint64 token, qint64 offset, qint64 total, const QString &validator);
    void progress(quint64 token, qint64 received, qint64 total);
    void finished(quint64 token, const TransferResult &result);

private:
    struct Transfer
    {
        TransferRequest request;
        QNetworkReply *reply = nullptr;
        QTimer *connectTimer = nullptr;
        QFile file;
        qint64 existing = 0;
        qint64 received = 0;
        qint64 total = 0;
        qint64 contentLength = -1;
        qint64 bodyBytes = 0;
        bool rangeSent = false;
        bool ifRangeSent = false;
        bool decided = false;
        bool restarted = false;
        bool stopRequested = false;
        std::optional<TransferResult> earlyResult;
        QString validator;
        QElapsedTimer sinceProgress;
    };

    void send(Transfer &t);
    bool decide(Transfer &t);
    void readBody(Transfer &t);
    void onFinished(quint64 token);
    void finish(Transfer &t, TransferResult result);
    void fail(Transfer &t, const QString &message);
    Transfer *find(quint64 token);

    Config m_config;
    QNetworkAccessManager *m_nam = nullptr;
    std::map<quint64, std::unique_ptr<Transfer>> m_transfers;
    std::unique_ptr<char[]> m_buffer;
};

// Carries one transfer's result (or a finished job) back to the coroutine that waits for it.
class TransferWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void done(const TransferResult &result);
};
