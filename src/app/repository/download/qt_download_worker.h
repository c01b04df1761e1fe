#pragma once

#include "repository/download/download_worker.h"

#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Transfers through one QNetworkAccessManager owned by the worker thread.
class QtDownloadWorker : public DownloadWorker
{
public:
    explicit QtDownloadWorker(Config config);
    ~QtDownloadWorker() override;

    void start(const TransferRequest &request) override;
    void stop(quint64 token) override;

private:
    struct Transfer : TransferState
    {
        QNetworkReply *reply = nullptr;
        QTimer *connectTimer = nullptr;
        // Headers of the redirect being followed, as last seen (see ensureDecided).
        QList<QPair<QByteArray, QByteArray>> redirectHeaders;
    };

    void send(Transfer &t);
    // True when the body is to be written; false while waiting or when the transfer ended.
    bool ensureDecided(Transfer &t);
    // False when the transfer ended or started over while reading.
    bool readBody(Transfer &t);
    void onFinished(quint64 token);
    void finish(Transfer &t, TransferResult result);
    void dropReply(Transfer &t);
    Transfer *find(quint64 token);

    QNetworkAccessManager *m_nam = nullptr;
    std::map<quint64, std::unique_ptr<Transfer>> m_transfers;
    std::unique_ptr<char[]> m_buffer;
};
