#include "repository/download/download_worker.h"

#include "repository/download/curl_download_worker.h"
#include "repository/download/qt_download_worker.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qint64 kProgressEveryMs = 50;

// "bytes a-b/N" or "bytes */N": start (or -1) and complete length (or -1).
std::pair<qint64, qint64> parseContentRange(const QByteArray &value)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-(\d+)|\*)/(\d+|\*)\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return {-1, -1};
    const qint64 start = m.captured(1).isEmpty() ? -1 : m.captured(1).toLongLong();
    const qint64 complete = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong();
    return {start, complete};
}

TransferResult failure(const QString &message, const QString &validator, qint64 total)
{
    TransferResult r;
    r.outcome = TransferResult::Outcome::failed;
    r.message = message;
    r.validator = validator;
    r.total = total;
    return r;
}

} // namespace

DownloadWorker *DownloadWorker::create(Config config, Transport transport)
{
    if (transport != Transport::qt && CurlDownloadWorker::available())
        return new CurlDownloadWorker(std::move(config));
    return new QtDownloadWorker(std::move(config));
}

bool DownloadWorker::curlAvailable()
{
    return CurlDownloadWorker::available();
}

void DownloadWorker::removeFile(const QString &path)
{
    QFile::remove(path);
}

void DownloadWorker::prepare(TransferState &t, QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (!t.decided && !t.restarted) {
        const QFileInfo info(t.request.path);
        t.existing = info.exists() ? info.size() : 0;
    }
    t.ifRangeSent = false;
    t.decided = false;
    if (t.existing > 0) {
        headers.append({"Range", "bytes=" + QByteArray::number(t.existing) + '-'});
        if (!t.validator.isEmpty()) {
            headers.append({"If-Range", t.validator.toUtf8()});
            t.ifRangeSent = true;
        }
    }
}

DownloadWorker::Decision DownloadWorker::decide(TransferState &t, const ResponseHead &head)
{
    t.decided = true;
    if (head.status == 416 && t.ifRangeSent) {
        // Same entity (If-Range held) and nothing beyond our length: the file is already whole.
        const auto [start, complete] = parseContentRange(head.contentRange);
        Q_UNUSED(start)
        if (complete >= 0 && complete == t.existing) {
            TransferResult done;
            done.outcome = TransferResult::Outcome::completed;
            done.total = complete;
            done.validator = t.validator;
            t.earlyResult = done;
            return Decision::done;
        }
    }
    if (head.status != 200 && head.status != 206) {
        t.earlyResult = failure(QStringLiteral("Unexpected status ") + QString::number(head.status), t.validator,
                                t.request.previousTotal);
        return Decision::done;
    }
    if (head.contentLength.contains(',')) {
        t.earlyResult = failure(QStringLiteral("Content-Length given twice"), t.validator, t.request.previousTotal);
        return Decision::done;
    }
    bool lengthOk = false;
    const qint64 length = head.contentLength.trimmed().toLongLong(&lengthOk);
    t.contentLength = (lengthOk && length >= 0) ? length : -1;

    QString validator;
    const QByteArray etag = head.etag.trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        validator = QString::fromLatin1(etag);
    else if (!head.lastModified.trimmed().isEmpty())
        validator = QString::fromLatin1(head.lastModified.trimmed());

    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (head.status == 206) {
        const auto [start, complete] = parseContentRange(head.contentRange);
        if (start != t.existing) {
            // A range we did not ask for: appending it would splice two pieces. Start the file over.
            if (t.restarted) {
                t.earlyResult = failure(QStringLiteral("Range answer for the wrong offset"), t.validator, 0);
                return Decision::done;
            }
            t.restarted = true;
            t.existing = 0;
            t.validator.clear();
            return Decision::restart;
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
        t.earlyResult = failure(QStringLiteral("Cannot open file: ") + t.file.errorString(), t.validator, t.total);
        return Decision::done;
    }
    t.received = t.existing;
    t.sinceProgress.invalidate();
    Q_EMIT began(t.request.token, t.existing, t.total, t.validator);
    return Decision::write;
}

bool DownloadWorker::writeChunk(TransferState &t, const char *data, qint64 size)
{
    if (t.file.write(data, size) != size) {
        t.earlyResult = failure(QStringLiteral("Write failed: ") + t.file.errorString(), t.validator, t.total);
        return false;
    }
    t.received += size;
    if (!t.sinceProgress.isValid() || t.sinceProgress.elapsed() >= kProgressEveryMs) {
        t.sinceProgress.start();
        Q_EMIT progress(t.request.token, t.received, t.total);
    }
    return true;
}

TransferResult DownloadWorker::endResult(TransferState &t, const QString &transportError)
{
    if (!transportError.isEmpty())
        return failure(transportError, t.validator, t.total);
    const qint64 expectedEnd = t.contentLength >= 0 ? t.existing + t.contentLength : -1;
    if (expectedEnd >= 0 && t.received < expectedEnd)
        return failure(QStringLiteral("Body ended early"), t.validator, t.total);
    TransferResult result;
    result.outcome = TransferResult::Outcome::completed;
    return result;
}

void DownloadWorker::emitFinished(TransferState &t, TransferResult result)
{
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
    Q_EMIT finished(t.request.token, result);
}
