#pragma once

#include "repository/download/download_worker.h"

#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

// Transfers through libcurl's multi interface, driven by the worker thread's event loop (socket
// notifiers and one timer). libcurl is opened by name at run time; available() says whether it
// could be.
class CurlDownloadWorker : public DownloadWorker
{
public:
    static bool available();

    explicit CurlDownloadWorker(Config config);
    ~CurlDownloadWorker() override;

    void start(const TransferRequest &request) override;
    void stop(quint64 token) override;

private:
    struct Transfer;
    struct Socket
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(void *easy, int fd, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *transfer);
    static size_t onBody(char *data, size_t size, size_t count, void *transfer);

    bool ensureMulti();
    bool send(Transfer &t);
    void act(int fd, int events);
    void drainMessages();
    void finish(Transfer &t, TransferResult result);
    void release(Transfer &t);
    void watchSocket(int fd, int what);

    void *m_multi = nullptr;
    QTimer *m_timer = nullptr;
    std::map<int, Socket> m_sockets;
    std::map<quint64, std::unique_ptr<Transfer>> m_transfers;
    QByteArray m_caBundle;
};
