/*
 * Runs the HTTP transfers for the DownloadWorker base. start registers a Transfer under its token,
 * and send issues a GET. Each reply signal looks the transfer up by token, so signals that arrive
 * after a transfer has ended do nothing. ensureDecided waits past redirects and missing status,
 * passes the response head to decide, and then writes, restarts or ends. readBody feeds chunks to
 * writeChunk through one shared buffer. Transfers end in finish, which drops the reply and timer,
 * emits the result and erases the entry.
 */
#include "repository/download/qt_download_worker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// Size of the one read buffer that every transfer shares; readBody reads at most this many bytes
// per call.
constexpr qint64 kChunk = 64 * 1024;
}

QtDownloadWorker::QtDownloadWorker(Config config) : DownloadWorker(std::move(config)), m_buffer(new char[kChunk])
{
}

QtDownloadWorker::~QtDownloadWorker()
{
    for (auto &[token, t] : m_transfers) {
        if (t->reply) {
            // The reply is disconnected before abort, so the finished signal from the abort never
            // reaches onFinished while the worker is being destroyed.
            t->reply->disconnect(this);
            t->reply->abort();
            delete t->reply;
        }
    }
}

QtDownloadWorker::Transfer *QtDownloadWorker::find(quint64 token)
{
    const auto it = m_transfers.find(token);
    return it == m_transfers.end() ? nullptr : it->second.get();
}

void QtDownloadWorker::start(const TransferRequest &request)
{
    // The manager is made on the first start rather than in the constructor, so it belongs to the
    // thread that start runs on.
    if (!m_nam) {
        m_nam = new QNetworkAccessManager(this);
        m_nam->setTransferTimeout(m_config.transferTimeoutMs);
    }
    auto transfer = std::make_unique<Transfer>();
    Transfer &t = *transfer;
    t.request = request;
    t.file.setFileName(request.path);
    t.validator = request.validator;
    // The map owns the Transfer. unique_ptr keeps its address fixed, so t stays valid while other
    // entries come and go.
    m_transfers.emplace(request.token, std::move(transfer));
    send(t);
}

void QtDownloadWorker::send(Transfer &t)
{
    QNetworkRequest req(t.request.url);
    // Redirects are followed, except ones that move from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(m_config.transferTimeoutMs);
    if (m_config.sslConfiguration)
        req.setSslConfiguration(*m_config.sslConfiguration);
    // Compressed bodies would make byte offsets meaningless.
    req.setRawHeader("Accept-Encoding", "identity");
    QList<QPair<QByteArray, QByteArray>> headers;
    prepare(t, headers);
    for (const auto &[name, value] : headers)
        req.setRawHeader(name, value);
    QNetworkReply *reply = m_nam->get(req);
    reply->setReadBufferSize(m_config.readBufferSize);
    t.reply = reply;
    // The lambdas capture the token, not t. Once a transfer is erased, find returns null and its
    // late signals are ignored.
    const quint64 token = t.request.token;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, token] {
        if (Transfer *t = find(token))
            ensureDecided(*t);
    });
    connect(reply, &QIODevice::readyRead, this, [this, token] {
        Transfer *t = find(token);
        if (t && ensureDecided(*t))
            readBody(*t);
    });
    connect(reply, &QNetworkReply::finished, this, [this, token] { onFinished(token); });

    // The timer is made once per transfer and restarted on each send, so a restarted request gets
    // a fresh deadline for its answer.
    if (!t.connectTimer) {
        t.connectTimer = new QTimer(this);
        t.connectTimer->setSingleShot(true);
        connect(t.connectTimer, &QTimer::timeout, this, [this, token] {
            if (Transfer *t = find(token))
                finish(*t, endResult(*t, QStringLiteral("No answer in time")));
        });
    }
    t.connectTimer->start(m_config.connectTimeoutMs);
}

// Never abort inside the reply's own signal: deleting it later closes the connection safely.
void QtDownloadWorker::dropReply(Transfer &t)
{
    if (!t.reply)
        return;
    t.reply->disconnect(this);
    t.reply->deleteLater();
    t.reply = nullptr;
}

bool QtDownloadWorker::ensureDecided(Transfer &t)
{
    if (!t.reply)
        return false;
    if (t.decided)
        return true;
    QNetworkReply *reply = t.reply;
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    // A 3xx status on an unfinished reply means Qt is following a redirect. Its headers are kept
    // for the header lambda, and the decision waits for the final answer. A 3xx on a finished
    // reply is decided like any other status.
    if (status >= 300 && status < 400 && !reply->isFinished()) {
        t.redirectHeaders = reply->rawHeaderPairs();
        return false; // a redirect being followed
    }
    // There is no status yet and the reply is still open, so no head has arrived.
    if (status == 0 && !reply->isFinished())
        return false;
    // Reached once a head is decided, or once a reply finishes without a status, for example on a
    // network error.
    t.connectTimer->stop();
    // Qt may deliver a followed redirect's headers after it has reset them for the next answer,
    // and then joins theirs and the final answer's with ", ": only the final answer's count.
    auto header = [&](const QByteArray &name) {
        QByteArray value = reply->rawHeader(name);
        for (const auto &[staleName, stale] : std::as_const(t.redirectHeaders)) {
            // For example, if the stale ETag is a and Qt reports "a, b", the value returned is
            // mid(1 + 2), which is b.
            if (staleName.compare(name, Qt::CaseInsensitive) == 0 && value.startsWith(QByteArray(stale + ", ")))
                return value.mid(stale.size() + 2);
        }
        return value;
    };
    ResponseHead head;
    head.status = status;
    head.contentLength = header("Content-Length");
    head.contentRange = header("Content-Range");
    head.etag = header("ETag");
    head.lastModified = header("Last-Modified");
    // restart drops this reply and sends the same transfer again. done ends the transfer with the
    // result held in earlyResult.
    switch (decide(t, head)) {
    case Decision::write:
        return true;
    case Decision::restart:
        dropReply(t);
        send(t);
        return false;
    case Decision::done:
        dropReply(t);
        finish(t, *t.earlyResult);
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

bool QtDownloadWorker::readBody(Transfer &t)
{
    QNetworkReply *reply = t.reply;
    char *buffer = m_buffer.get();
    // Drains everything Qt has buffered. A failed or zero read stops the loop, leaving the rest
    // for the next readyRead.
    while (reply->bytesAvailable() > 0) {
        const qint64 n = reply->read(buffer, kChunk);
        if (n <= 0)
            break;
        switch (writeChunk(t, buffer, n)) {
        case Decision::write:
            continue;
        case Decision::restart:
            dropReply(t);
            send(t);
            return false;
        case Decision::done:
            finish(t, *t.earlyResult);
            return false;
        }
    }
    return true;
}

void QtDownloadWorker::onFinished(quint64 token)
{
    Transfer *tp = find(token);
    if (!tp)
        return;
    Transfer &t = *tp;
    // A reply can finish before metaDataChanged has led to a decision, so the head is decided
    // here, and the rest of the body is read before the error is judged.
    if (!ensureDecided(t))
        return; // ended by the decision, or restarted
    if (!readBody(t))
        return; // a failed write ended it, or the file started over
    // An empty string is passed when Qt reports no error.
    const QString error = t.reply->error() != QNetworkReply::NoError ? t.reply->errorString() : QString();
    finish(t, endResult(t, error));
}

// An unknown or already finished token does nothing.
void QtDownloadWorker::stop(quint64 token)
{
    if (Transfer *t = find(token)) {
        TransferResult result;
        result.outcome = TransferResult::Outcome::stopped;
        finish(*t, result);
    }
}

void QtDownloadWorker::finish(Transfer &t, TransferResult result)
{
    // The token is copied because erase would otherwise take a key that lives inside the Transfer
    // it destroys.
    const quint64 token = t.request.token;
    dropReply(t);
    if (t.connectTimer) {
        t.connectTimer->stop();
        t.connectTimer->deleteLater();
        t.connectTimer = nullptr;
    }
    emitFinished(t, std::move(result));
    // Erased last, because this frees t; any later signal for the token finds nothing.
    m_transfers.erase(token);
}
