#include "repository/download/download_worker.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kProgressEveryMs = 50;

// "bytes a-b/N" or "bytes */N": start (or -1) and complete length (or -1).
std::pair<qint64, qint64> parseContentRange(const QByteArray &value)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-(\d+)|\*)/(\d+|\*)\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return {-1, -1};
    bool ok = false;
    const qint64 start = m.captured(1).isEmpty() ? -1 : m.captured(1).toLongLong(&ok);
    const qint64 complete = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong(&ok);
    return {start, complete};
}

} // namespace

DownloadWorker::DownloadWorker(Config config) : m_config(std::move(config)), m_buffer(new char[kChunk])
{
}

DownloadWorker::~DownloadWorker()
{
    for (auto &[token, t] : m_transfers) {
        if (t->reply) {
            t->reply->disconnect(this);
            t->reply->abort();
            delete t->reply;
        }
    }
}

DownloadWorker::Transfer *DownloadWorker::find(quint64 token)
{
    const auto it = m_transfers.find(token);
    return it == m_transfers.end() ? nullptr : it->second.get();
}

void DownloadWorker::start(const TransferRequest &request)
{
    if (!m_nam) {
        m_nam = new QNetworkAccessManager(this);
        m_nam->setTransferTimeout(m_config.transferTimeoutMs);
    }
    auto transfer = std::make_unique<Transfer>();
    Transfer &t = *transfer;
    t.request = request;
    t.file.setFileName(request.path);
    const QFileInfo info(request.path);
    t.existing = info.exists() ? info.size() : 0;
    t.validator = request.validator;
    m_transfers.emplace(request.token, std::move(transfer));
    send(t);
}

void DownloadWorker::send(Transfer &t)
{
    QNetworkRequest req(t.request.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setTransferTimeout(m_config.transferTimeoutMs);
    if (m_config.sslConfiguration)
        req.setSslConfiguration(*m_config.sslConfiguration);
    // Compressed bodies would make byte offsets meaningless.
    req.setRawHeader("Accept-Encoding", "identity");
    t.rangeSent = t.existing > 0;
    t.ifRangeSent = false;
    if (t.rangeSent) {
        req.setRawHeader("Range", "bytes=" + QByteArray::number(t.existing) + '-');
        if (!t.validator.isEmpty()) {
            req.setRawHeader("If-Range", t.validator.toUtf8());
            t.ifRangeSent = true;
        }
    }
    QNetworkReply *reply = m_nam->get(req);
    reply->setReadBufferSize(m_config.readBufferSize);
    t.reply = reply;
    const quint64 token = t.request.token;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, token] {
        Transfer *t = find(token);
        if (!t)
            return;
        decide(*t);
        if (t->earlyResult)
            finish(*t, *t->earlyResult);
    });
    connect(reply, &QIODevice::readyRead, this, [this, token] {
        Transfer *t = find(token);
        if (!t)
            return;
        if (decide(*t))
            readBody(*t);
        else if (t->earlyResult)
            finish(*t, *t->earlyResult);
    });
    connect(reply, &QNetworkReply::finished, this, [this, token] { onFinished(token); });

    if (!t.connectTimer) {
        t.connectTimer = new QTimer(this);
        t.connectTimer->setSingleShot(true);
        connect(t.connectTimer, &QTimer::timeout, this, [this, token] {
            if (Transfer *t = find(token))
                fail(*t, QStringLiteral("No answer in time"));
        });
    }
    t.connectTimer->start(m_config.connectTimeoutMs);
}

// Looks at the answer once its final status is known. True when its body is to be written.
bool DownloadWorker::decide(Transfer &t)
{
    if (t.decided)
        return !t.earlyResult && t.reply;
    QNetworkReply *reply = t.reply;
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    if (status >= 300 && status < 400 && !reply->isFinished())
        return false; // a redirect being followed
    if (status == 0 && !reply->isFinished())
        return false;
    t.connectTimer->stop();
    t.decided = true;

    // Never abort inside the reply's own signal: deleting it later closes the connection safely.
    const auto dropReply = [this, &t] {
        t.reply->disconnect(this);
        t.reply->deleteLater();
        t.reply = nullptr;
    };

    if (status == 416 && t.ifRangeSent) {
        // Same entity (If-Range held) and nothing beyond our length: the file is already whole.
        const auto [start, complete] = parseContentRange(reply->rawHeader("Content-Range"));
        Q_UNUSED(start)
        if (complete >= 0 && complete == t.existing) {
            TransferResult done;
            done.outcome = TransferResult::Outcome::completed;
            done.total = complete;
            done.validator = t.validator;
            t.earlyResult = done;
            dropReply();
            return false;
        }
    }
    if (status != 200 && status != 206) {
        TransferResult failed;
        failed.message = QStringLiteral("Unexpected status ") + QString::number(status);
        failed.validator = t.validator;
        failed.total = t.request.previousTotal;
        t.earlyResult = failed;
        dropReply();
        return false;
    }

    const QByteArray lengthHeader = reply->rawHeader("Content-Length");
    if (lengthHeader.contains(',')) {
        TransferResult failed;
        failed.message = QStringLiteral("Content-Length given twice");
        failed.validator = t.validator;
        failed.total = t.request.previousTotal;
        t.earlyResult = failed;
        dropReply();
        return false;
    }
    bool lengthOk = false;
    const qint64 length = lengthHeader.trimmed().toLongLong(&lengthOk);
    t.contentLength = (lengthOk && length >= 0) ? length : -1;

    QString validator;
    const QByteArray etag = reply->rawHeader("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        validator = QString::fromLatin1(etag);
    else if (reply->hasRawHeader("Last-Modified"))
        validator = QString::fromLatin1(reply->rawHeader("Last-Modified").trimmed());

    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (status == 206) {
        const auto [start, complete] = parseContentRange(reply->rawHeader("Content-Range"));
        if (start != t.existing) {
            // A range we did not ask for: appending it would splice two pieces. Start the file over.
            dropReply();
            if (t.restarted) {
                TransferResult failed;
                failed.message = QStringLiteral("Range answer for the wrong offset");
                failed.validator = t.validator;
                t.earlyResult = failed;
                return false;
            }
            t.restarted = true;
            t.decided = false;
            t.existing = 0;
            t.validator.clear();
            send(t);
            return false;
        }
        if (complete > 0)
            t.total = complete;
        else if (t.contentLength > 0)
            t.total = t.contentLength + t.existing;
        else
            t.total = t.request.previousTotal;
        t.validator = validator.isEmpty() ? t.validator : validator;
        mode |= t.existing > 0 ? QIODevice::Append : QIODevice::Truncate;
    } else {
        t.existing = 0;
        t.total = t.contentLength > 0 ? t.contentLength : t.request.previousTotal;
        t.validator = validator;
        mode |= QIODevice::Truncate;
    }
    if (!t.file.open(mode)) {
        TransferResult failed;
        failed.message = QStringLiteral("Cannot open file: ") + t.file.errorString();
        failed.validator = t.validator;
        failed.total = t.total;
        t.earlyResult = failed;
        dropReply();
        return false;
    }
    t.received = t.existing;
    t.sinceProgress.invalidate();
    Q_EMIT began(t.request.token, t.existing, t.total, t.validator);
    return true;
}

void DownloadWorker::readBody(Transfer &t)
{
    QNetworkReply *reply = t.reply;
    char *buffer = m_buffer.get();
    while (reply->bytesAvailable() > 0) {
        const qint64 n = reply->read(buffer, kChunk);
        if (n <= 0)
            break;
        if (t.file.write(buffer, n) != n) {
            fail(t, QStringLiteral("Write failed: ") + t.file.errorString());
            return;
        }
        t.received += n;
        t.bodyBytes += n;
    }
    if (!t.sinceProgress.isValid() || t.sinceProgress.elapsed() >= kProgressEveryMs) {
        t.sinceProgress.start();
        Q_EMIT progress(t.request.token, t.received, t.total);
    }
}

void DownloadWorker::onFinished(quint64 token)
{
    Transfer *tp = find(token);
    if (!tp)
        return;
    Transfer &t = *tp;
    const bool write = decide(t);
    if (t.earlyResult) {
        finish(t, *t.earlyResult);
        return;
    }
    if (!t.reply)
        return; // restarted without a range: the new request is on its way
    if (write)
        readBody(t);
    if (!m_transfers.count(token))
        return; // a failed write finished it
    if (t.reply->error() != QNetworkReply::NoError) {
        fail(t, t.reply->errorString());
        return;
    }
    TransferResult result;
    const qint64 expectedEnd = t.contentLength >= 0 ? t.existing + t.contentLength : -1;
    if (expectedEnd >= 0 && t.received < expectedEnd) {
        result.outcome = TransferResult::Outcome::failed;
        result.message = QStringLiteral("Body ended early");
    } else {
        result.outcome = TransferResult::Outcome::completed;
    }
    finish(t, result);
}

void DownloadWorker::fail(Transfer &t, const QString &message)
{
    TransferResult result;
    result.outcome = TransferResult::Outcome::failed;
    result.message = message;
    finish(t, result);
}

void DownloadWorker::stop(quint64 token)
{
    if (Transfer *t = find(token)) {
        TransferResult result;
        result.outcome = TransferResult::Outcome::stopped;
        finish(*t, result);
    }
}

void DownloadWorker::finish(Transfer &t, TransferResult result)
{
    const quint64 token = t.request.token;
    if (t.reply) {
        t.reply->disconnect(this);
        t.reply->deleteLater();
        t.reply = nullptr;
    }
    if (t.connectTimer) {
        t.connectTimer->stop();
        t.connectTimer->deleteLater();
        t.connectTimer = nullptr;
    }
    bool closeFailed = false;
    if (t.file.isOpen()) {
        closeFailed = !t.file.flush();
        t.file.close();
    }
    if (closeFailed && result.outcome == TransferResult::Outcome::completed) {
        result.outcome = TransferResult::Outcome::failed;
        result.message = QStringLiteral("Write failed");
    }
    const QFileInfo info(t.request.path);
    result.fileLength = info.exists() ? info.size() : 0;
    if (result.total <= 0)
        result.total = t.total > 0 ? t.total : t.request.previousTotal;
    if (result.validator.isEmpty())
        result.validator = t.validator;
    m_transfers.erase(token);
    Q_EMIT finished(token, result);
}

void DownloadWorker::removeFile(const QString &path)
{
    QFile::remove(path);
}
