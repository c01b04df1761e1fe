/*
 * Downloads through libcurl's multi interface on the owning object's event loop. libcurl asks for
 * socket watches and a timeout through onSocket and onTimer; those become QSocketNotifiers and one
 * single-shot QTimer, which feed events back through act. After each event drainMessages collects
 * finished handles. Each Transfer is owned by m_transfers under its request token and is reached
 * from the static callbacks through the pointer libcurl hands back. Body and head handling go
 * through the base class's decide and writeChunk. A restart decision aborts the current handle,
 * and the same Transfer is then sent again with a fresh one.
 */
#include "repository/download/curl_download_worker.h"

#include <QSocketNotifier>
#include <QSslCertificate>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>

namespace {

// The few libcurl entry points used, checked once for a recent enough libcurl.
struct CurlApi
{
    // ok is set only after every pointer below is filled, libcurl reports at least 7.85 with SSL
    // support, and global initialisation succeeded; available() returns it.
    bool ok = false;
    CURLcode (*globalInit)(long) = nullptr;
    CURL *(*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL *, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL *) = nullptr;
    const char *(*easyStrerror)(CURLcode) = nullptr;
    CURLM *(*multiInit)() = nullptr;
    CURLMcode (*multiSetopt)(CURLM *, CURLMoption, ...) = nullptr;
    CURLMcode (*multiAdd)(CURLM *, CURL *) = nullptr;
    CURLMcode (*multiRemove)(CURLM *, CURL *) = nullptr;
    CURLMcode (*multiSocketAction)(CURLM *, curl_socket_t, int, int *) = nullptr;
    CURLMsg *(*multiInfoRead)(CURLM *, int *) = nullptr;
    CURLMcode (*multiCleanup)(CURLM *) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *, const char *) = nullptr;
    void (*slistFree)(curl_slist *) = nullptr;
    curl_version_info_data *(*versionInfo)(CURLversion) = nullptr;
};

// The function-local static runs its initialiser once, even with concurrent first calls, so
// curl_global_init is called at most once per process.
const CurlApi &curl()
{
    static const CurlApi api = [] {
        CurlApi a;
        a.globalInit = &curl_global_init;
        a.easyInit = &curl_easy_init;
        a.easySetopt = &curl_easy_setopt;
        a.easyGetinfo = &curl_easy_getinfo;
        a.easyCleanup = &curl_easy_cleanup;
        a.easyStrerror = &curl_easy_strerror;
        a.multiInit = &curl_multi_init;
        a.multiSetopt = &curl_multi_setopt;
        a.multiAdd = &curl_multi_add_handle;
        a.multiRemove = &curl_multi_remove_handle;
        a.multiSocketAction = &curl_multi_socket_action;
        a.multiInfoRead = &curl_multi_info_read;
        a.multiCleanup = &curl_multi_cleanup;
        a.slistAppend = &curl_slist_append;
        a.slistFree = &curl_slist_free_all;
        a.versionInfo = &curl_version_info;
        a.ok = true;
        if (!a.ok)
            return a;
        // The protocol and CA-blob options used below need 7.85.
        const curl_version_info_data *info = a.versionInfo(CURLVERSION_NOW);
        a.ok = info && info->version_num >= 0x075500 && (info->features & CURL_VERSION_SSL)
               && a.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
}

} // namespace

struct CurlDownloadWorker::Transfer : DownloadWorker::TransferState
{
    // The static callbacks receive only the Transfer, so they reach the worker's decide and
    // writeChunk through owner.
    CurlDownloadWorker *owner = nullptr;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    ResponseHead head;
    // Set by onBody when a decision asks for a restart; drainMessages then resends this Transfer
    // instead of finishing it.
    bool restartPending = false;
    // libcurl writes its message here through CURLOPT_ERRORBUFFER, so the buffer must be
    // CURL_ERROR_SIZE bytes and live as long as the handle.
    char error[CURL_ERROR_SIZE] = {};
};

bool CurlDownloadWorker::available()
{
    return curl().ok;
}

CurlDownloadWorker::CurlDownloadWorker(Config config) : DownloadWorker(std::move(config))
{
    // The configured CA certificates are joined as one PEM bundle; with no configuration it stays
    // empty and libcurl uses its own default trust store.
    if (m_config.sslConfiguration) {
        for (const auto &cert : m_config.sslConfiguration->caCertificates())
            m_caBundle += cert.toPem();
    }
}

CurlDownloadWorker::~CurlDownloadWorker()
{
    // Every easy handle must leave the multi handle before curl_multi_cleanup, so each transfer is
    // released first.
    for (auto &[token, t] : m_transfers)
        release(*t);
    m_transfers.clear();
    if (m_multi)
        curl().multiCleanup(m_multi);
    for (auto &[fd, s] : m_sockets) {
        delete s.read;
        delete s.write;
    }
}

bool CurlDownloadWorker::ensureMulti()
{
    // The multi handle and timer are made lazily on the first start; if curl_multi_init fails,
    // later starts try again.
    if (m_multi)
        return true;
    const CurlApi &api = curl();
    m_multi = api.multiInit();
    if (!m_multi)
        return false;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // CURL_SOCKET_TIMEOUT with no events tells libcurl that the timeout it asked for has passed.
    connect(m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    api.multiSetopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlDownloadWorker::onSocket);
    api.multiSetopt(m_multi, CURLMOPT_SOCKETDATA, this);
    api.multiSetopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlDownloadWorker::onTimer);
    api.multiSetopt(m_multi, CURLMOPT_TIMERDATA, this);
    return true;
}

void CurlDownloadWorker::start(const TransferRequest &request)
{
    auto transfer = std::make_unique<Transfer>();
    Transfer &t = *transfer;
    t.owner = this;
    t.request = request;
    t.file.setFileName(request.path);
    t.validator = request.validator;
    // The Transfer is stored before sending so that finish, called on failure, finds and erases it
    // by token.
    m_transfers.emplace(request.token, std::move(transfer));
    if (!ensureMulti() || !send(t))
        finish(t, endResult(t, QStringLiteral("Transfer could not start")));
}

bool CurlDownloadWorker::send(Transfer &t)
{
    const CurlApi &api = curl();
    t.easy = api.easyInit();
    if (!t.easy)
        return false;
    // send also runs for restarts, so the head and the restart flag left by the previous attempt
    // are cleared here.
    t.head = {};
    t.restartPending = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    prepare(t, headers);
    for (const auto &[name, value] : headers)
        t.headers = api.slistAppend(t.headers, QByteArray(name + ": " + value).constData());

    const QByteArray url = t.request.url.toEncoded();
    CURL *e = t.easy;
    api.easySetopt(e, CURLOPT_URL, url.constData());
    // drainMessages reads this back through CURLINFO_PRIVATE to find the Transfer of a finished
    // handle.
    api.easySetopt(e, CURLOPT_PRIVATE, &t);
    api.easySetopt(e, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(e, CURLOPT_ERRORBUFFER, t.error);
    api.easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Like the Qt transport: no proxy from the environment.
    api.easySetopt(e, CURLOPT_PROXY, "");
    // Redirects are followed, but never from https down to http.
    api.easySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    api.easySetopt(e, CURLOPT_MAXREDIRS, 20L);
    // A request that starts on https may only be redirected to https; a plain http request may go
    // to either.
    api.easySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                   t.request.url.scheme() == QLatin1String("https") ? "https" : "http,https");
    api.easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_config.connectTimeoutMs));
    // No byte for the receive time-out: the transfer fails.
    api.easySetopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl aborts when fewer than 1 byte per second arrives for this many seconds; for example,
    // 30000 ms gives 30.
    api.easySetopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_config.transferTimeoutMs / 1000));
    // Plain HTTP then takes in as much per read as the socket holds.
    api.easySetopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(std::clamp<qint64>(m_config.writeBufferSize, 16 * 1024,
                                                                          CURL_MAX_READ_SIZE)));
    api.easySetopt(e, CURLOPT_HTTPHEADER, t.headers);
    api.easySetopt(e, CURLOPT_HEADERFUNCTION, &CurlDownloadWorker::onHeader);
    api.easySetopt(e, CURLOPT_HEADERDATA, &t);
    api.easySetopt(e, CURLOPT_WRITEFUNCTION, &CurlDownloadWorker::onBody);
    api.easySetopt(e, CURLOPT_WRITEDATA, &t);
    if (!m_caBundle.isEmpty()) {
        // With CURL_BLOB_COPY libcurl takes its own copy, so the blob on the stack may go out of
        // scope after the call.
        curl_blob blob{const_cast<char *>(m_caBundle.constData()), static_cast<size_t>(m_caBundle.size()),
                       CURL_BLOB_COPY};
        api.easySetopt(e, CURLOPT_CAINFO_BLOB, &blob);
        // Without a CA path, only the bundle above is trusted.
        api.easySetopt(e, CURLOPT_CAPATH, nullptr);
    }
    // On failure the easy handle stays in t.easy; finish then frees it through release.
    return api.multiAdd(m_multi, e) == CURLM_OK;
}

size_t CurlDownloadWorker::onHeader(char *data, size_t size, size_t count, void *transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    // For example, "HTTP/1.1 206 Partial Content" splits so that the status is 206; a line with no
    // second word gives 0.
    if (line.startsWith("HTTP/")) {
        // Each answer of a redirect chain starts afresh.
        t->head = {};
        const QList<QByteArray> parts = line.split(' ');
        t->head.status = parts.size() > 1 ? parts.at(1).toInt() : 0;
        return n;
    }
    const qsizetype colon = line.indexOf(':');
    // Lines without a name before the colon, including the empty line that ends the head, are
    // skipped; returning n tells libcurl that the line was taken.
    if (colon <= 0)
        return n;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    // A header repeated within one answer is joined with ", ", so two Content-Length lines "10"
    // and "10" become "10, 10".
    const auto add = [&value](QByteArray &field) { field = field.isEmpty() ? value : field + ", " + value; };
    if (name == "content-length")
        add(t->head.contentLength);
    else if (name == "content-range")
        t->head.contentRange = value;
    else if (name == "etag")
        t->head.etag = value;
    else if (name == "last-modified")
        t->head.lastModified = value;
    return n;
}

size_t CurlDownloadWorker::onBody(char *data, size_t size, size_t count, void *transfer)
{
    auto *t = static_cast<Transfer *>(transfer);
    const size_t n = size * count;
    // Until the transfer is decided, the head gathered by onHeader is judged when the first body
    // chunk arrives.
    if (!t->decided) {
        switch (t->owner->decide(*t, t->head)) {
        case Decision::write:
            break;
        case Decision::restart:
            t->restartPending = true;
            // Returning fewer bytes than were given makes libcurl abort the handle with a write
            // error; drainMessages then sees restartPending and sends again.
            return 0;
        case Decision::done:
            return 0;
        }
    }
    // Once an early result is set, further data is refused and the transfer ends with that result.
    if (t->earlyResult)
        return 0;
    switch (t->owner->writeChunk(*t, data, static_cast<qint64>(n))) {
    case Decision::write:
        return n;
    case Decision::restart:
        t->restartPending = true;
        return 0;
    case Decision::done:
        break;
    }
    return 0; // ends the transfer with a write error; the result is already set
}

int CurlDownloadWorker::onSocket(void *, int fd, int what, void *self, void *)
{
    static_cast<CurlDownloadWorker *>(self)->watchSocket(fd, what);
    return 0;
}

int CurlDownloadWorker::onTimer(void *, long timeoutMs, void *self)
{
    auto *w = static_cast<CurlDownloadWorker *>(self);
    // libcurl passes -1 to cancel its timeout; 0 makes the single-shot timer fire on the next pass
    // of the event loop.
    if (timeoutMs < 0)
        w->m_timer->stop();
    else
        w->m_timer->start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlDownloadWorker::watchSocket(int fd, int what)
{
    // operator[] adds an empty entry for a socket seen for the first time.
    Socket &s = m_sockets[fd];
    const auto ensure = [this, fd](QSocketNotifier *&notifier, QSocketNotifier::Type type, int event) {
        if (!notifier) {
            notifier = new QSocketNotifier(fd, type, this);
            // Each notifier reports the matching libcurl event, CURL_CSELECT_IN or
            // CURL_CSELECT_OUT, for its descriptor.
            connect(notifier, &QSocketNotifier::activated, this, [this, fd, event] { act(fd, event); });
        }
        notifier->setEnabled(true);
    };
    const auto disable = [](QSocketNotifier *&notifier) {
        if (notifier) {
            notifier->setEnabled(false);
            // deleteLater, because this can run inside the same notifier's activated signal
            // through act and the socket action.
            notifier->deleteLater();
            notifier = nullptr;
        }
    };
    if (what == CURL_POLL_REMOVE) {
        disable(s.read);
        disable(s.write);
        m_sockets.erase(fd);
        return;
    }
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        ensure(s.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    else
        disable(s.read);
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        ensure(s.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    else
        disable(s.write);
}

void CurlDownloadWorker::act(int fd, int events)
{
    // Events that arrive before the multi handle exists are ignored.
    if (!m_multi)
        return;
    int running = 0;
    curl().multiSocketAction(m_multi, fd, events, &running);
    // Finished handles are collected after every socket or timer action.
    drainMessages();
}

void CurlDownloadWorker::drainMessages()
{
    const CurlApi &api = curl();
    int left = 0;
    while (CURLMsg *msg = api.multiInfoRead(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer *t = nullptr;
        api.easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char **>(&t));
        const CURLcode code = msg->data.result;
        if (!t)
            continue;
        // The restart case is checked first so that an abort requested in onBody is never reported
        // as a failure.
        if (t->restartPending) {
            release(*t);
            if (!send(*t))
                finish(*t, endResult(*t, QStringLiteral("Transfer could not start")));
            continue;
        }
        // A handle that ended with a status but never reached onBody, such as an answer with an
        // empty body, is decided on its head alone.
        if (!t->decided && !t->earlyResult && (code == CURLE_OK || t->head.status != 0)) {
            // An answer without a body: decide on its head alone.
            if (decide(*t, t->head) == Decision::restart) {
                release(*t);
                if (!send(*t))
                    finish(*t, endResult(*t, QStringLiteral("Transfer could not start")));
                continue;
            }
        }
        // An early result from decide or writeChunk takes precedence over libcurl's own code.
        if (t->earlyResult) {
            finish(*t, *t->earlyResult);
            continue;
        }
        QString error;
        if (code != CURLE_OK)
            error = t->error[0] ? QString::fromUtf8(t->error) : QString::fromUtf8(api.easyStrerror(code));
        // After finish the Transfer is destroyed, so the loop moves on without touching t.
        finish(*t, endResult(*t, error));
    }
}

void CurlDownloadWorker::release(Transfer &t)
{
    const CurlApi &api = curl();
    if (t.easy) {
        // The handle leaves the multi handle before it is freed, and the pointers are cleared so
        // that a second release does nothing.
        api.multiRemove(m_multi, t.easy);
        api.easyCleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) {
        api.slistFree(t.headers);
        t.headers = nullptr;
    }
}

void CurlDownloadWorker::stop(quint64 token)
{
    const auto it = m_transfers.find(token);
    // An unknown or already finished token is ignored.
    if (it == m_transfers.end())
        return;
    TransferResult result;
    result.outcome = TransferResult::Outcome::stopped;
    finish(*it->second, result);
}

void CurlDownloadWorker::finish(Transfer &t, TransferResult result)
{
    // The token is copied first, because erasing the map entry destroys t.
    const quint64 token = t.request.token;
    release(t);
    // The result is emitted after libcurl has let go of the handle, and before the Transfer is
    // destroyed.
    emitFinished(t, std::move(result));
    m_transfers.erase(token);
}
