#include "repository/download/download_worker.h"

#include "repository/download/curl_download_worker.h"
#include "repository/download/download_file_check.h"
#include "repository/download/download_file_records.h"
#include "repository/download/qt_download_worker.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Progress crosses to the UI thread at most this often; the bytes counted are in the file by then.
constexpr qint64 kProgressEveryMs = 100;
// How much of a partial file is asked for again, and compared, when nothing else can tell whether
// the server's file is still the one it came from.
constexpr qint64 kResumeOverlap = 64 * 1024;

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

// The last `length` bytes of the task's file, or none when they cannot be read or it is no longer
// the recorded file (opened without waiting: a FIFO in its place holds nothing up).
std::optional<QByteArray> readTail(const QString &path, const DownloadFile &record, qint64 length)
{
    const int fd = DownloadFileCheck::openForReading(path);
    if (fd < 0)
        return std::nullopt;
    const auto found = DownloadFileCheck::ofDescriptor(fd);
    QFile file;
    if (!found || !DownloadFileRecords::mayWriteOpened(*found, record)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    if (file.size() < length || !file.seek(file.size() - length))
        return std::nullopt;
    QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

// A failed write for want of space: Qt names it a resource error (ENOSPC) when the write itself is
// refused; a buffered write refused at the flush may not say so, and the volume's free space does.
bool noSpaceLeft(const QFile &file, const QString &path)
{
    if (file.error() == QFileDevice::ResourceError)
        return true;
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    return volume.isValid() && volume.bytesAvailable() < 1024 * 1024;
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

void DownloadWorker::removeFile(const DownloadFile &record)
{
    if (m_config.beforeFileAct)
        m_config.beforeFileAct(record.path);
    // Looked at here, after any transfer into it has stopped.
    const auto found = DownloadFileCheck::ofPath(record.path);
    if (found && DownloadFileRecords::mayRemoveFound(*found, record))
        QFile::remove(record.path);
}

bool DownloadWorker::openFile(TransferState &t, bool append)
{
    if (m_config.beforeFileAct)
        m_config.beforeFileAct(t.request.path);
    // Never created here, never followed through a link, never waited on: the engine made the file
    // before the transfer, and anything else in its place is refused below.
    const int fd = DownloadFileCheck::openForWriting(t.request.path, append);
    if (fd < 0) {
        const int error = errno;
        t.earlyResult = failure(QStringLiteral("Cannot open file: ") + QString::fromLocal8Bit(std::strerror(error)),
                                t.validator, t.total);
        // Something in the file's place: a symbolic link, or a FIFO without a reader.
        t.earlyResult->notOurs = error == ELOOP || error == ENXIO;
        return false;
    }
    // Checked on the open file itself, so nothing put in its place after the check is written.
    const auto found = DownloadFileCheck::ofDescriptor(fd);
    if (!found || !DownloadFileRecords::mayWriteOpened(*found, t.request.file)) {
        ::close(fd);
        t.earlyResult = failure(QStringLiteral("Not the recorded file"), t.validator, t.total);
        t.earlyResult->notOurs = true;
        return false;
    }
    if ((!append && ::ftruncate(fd, 0) != 0)
        || !t.file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered | (append ? QIODevice::Append : QIODevice::NotOpen),
                        QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        t.earlyResult = failure(QStringLiteral("Cannot open file"), t.validator, t.total);
        return false;
    }
    // A later opening within this transfer (the file starting over) finds it as this one left it.
    t.request.file.identity = found->identity;
    t.request.file.identity.size = 0;
    t.request.file.complete = false;
    return true;
}

void DownloadWorker::prepare(TransferState &t, QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (!t.decided && !t.restarted) {
        const QFileInfo info(t.request.path);
        t.existing = info.exists() ? info.size() : 0;
    }
    t.ifRangeSent = false;
    t.decided = false;
    t.overlap = 0;
    t.overlapChecked = 0;
    t.overlapBytes.clear();
    if (t.existing > 0 && t.validator.isEmpty()) {
        // No validator: the server would splice its current file onto ours whatever it is now.
        // Ask again for our last bytes as well; they must match before anything is appended.
        const qint64 overlap = std::min(t.existing, kResumeOverlap);
        if (auto tail = readTail(t.request.path, t.request.file, overlap)) {
            t.overlap = overlap;
            t.overlapBytes = std::move(*tail);
        } else {
            t.restarted = true;
            t.existing = 0;
        }
    }
    if (t.existing > 0) {
        headers.append({"Range", "bytes=" + QByteArray::number(t.existing - t.overlap) + '-'});
        if (!t.validator.isEmpty()) {
            headers.append({"If-Range", t.validator.toUtf8()});
            t.ifRangeSent = true;
        }
    }
}

DownloadWorker::Decision DownloadWorker::startOver(TransferState &t)
{
    if (t.file.isOpen())
        t.file.close();
    t.restarted = true;
    t.existing = 0;
    t.overlap = 0;
    t.overlapChecked = 0;
    t.overlapBytes.clear();
    t.pendingSize = 0;
    t.validator.clear();
    return Decision::restart;
}

DownloadWorker::Decision DownloadWorker::decide(TransferState &t, const ResponseHead &head)
{
    t.decided = true;
    // Resuming without a validator: the overlap and the complete length decide.
    const bool checking = t.overlap > 0;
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
    if (head.status == 416 && checking && !t.restarted) {
        // Even our overlap lies beyond the server's end: its file is shorter than ours, so it changed.
        const auto [start, complete] = parseContentRange(head.contentRange);
        Q_UNUSED(start)
        if (complete >= 0)
            return startOver(t);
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

    bool append = false;
    if (head.status == 206) {
        const auto [start, complete] = parseContentRange(head.contentRange);
        const qint64 asked = t.existing - t.overlap;
        if (start != asked) {
            // A range we did not ask for: appending it would splice two pieces. Start the file over.
            if (t.restarted) {
                t.earlyResult = failure(QStringLiteral("Range answer for the wrong offset"), t.validator, 0);
                return Decision::done;
            }
            return startOver(t);
        }
        if (complete > 0)
            t.total = complete;
        else if (t.contentLength > 0)
            t.total = t.contentLength + asked;
        else
            t.total = t.request.previousTotal;
        if (checking) {
            // A complete length other than the one recorded when the download began, or one
            // shorter than what we hold, means another file.
            const qint64 serverTotal =
                complete >= 0 ? complete : (t.contentLength >= 0 ? asked + t.contentLength : -1);
            const qint64 recorded = t.request.previousTotal;
            if (serverTotal >= 0 && (serverTotal < t.existing || (recorded > 0 && serverTotal != recorded)))
                return startOver(t);
        }
        t.validator = validator.isEmpty() ? t.validator : validator;
        append = t.existing > 0;
    } else {
        t.existing = 0;
        t.overlap = 0;
        t.overlapBytes.clear();
        t.total = t.contentLength > 0 ? t.contentLength : t.request.previousTotal;
        t.validator = validator;
    }
    if (!openFile(t, append))
        return Decision::done;
    t.received = t.existing;
    t.pendingSize = 0;
    t.sinceProgress.invalidate();
    // While the overlap is being compared nothing is announced: the file may yet start over.
    if (t.overlap == 0)
        Q_EMIT began(t.request.token, t.existing, t.total, t.validator);
    return Decision::write;
}

DownloadWorker::Decision DownloadWorker::writeChunk(TransferState &t, const char *data, qint64 size)
{
    if (t.overlapChecked < t.overlap) {
        const qint64 n = std::min(size, t.overlap - t.overlapChecked);
        if (std::memcmp(data, t.overlapBytes.constData() + t.overlapChecked, size_t(n)) != 0)
            return startOver(t);
        t.overlapChecked += n;
        data += n;
        size -= n;
        if (t.overlapChecked < t.overlap)
            return Decision::write;
        t.overlapBytes.clear();
        Q_EMIT began(t.request.token, t.existing, t.total, t.validator);
        if (size == 0)
            return Decision::write;
    }
    const auto writeFailed = [&t] {
        t.pendingSize = 0;
        t.earlyResult = failure(QStringLiteral("Write failed: ") + t.file.errorString(), t.validator, t.total);
        t.earlyResult->diskFull = noSpaceLeft(t.file, t.request.path);
        return Decision::done;
    };
    // Gathered into batches: one write per batch, not one per piece the transport hands over.
    const qint64 batch = std::max<qint64>(m_config.writeBufferSize, 16 * 1024);
    if (t.pendingSize > 0 && t.pendingSize + size > batch && !writePending(t))
        return writeFailed();
    if (t.pendingSize == 0 && size >= batch) {
        // A batch already: written from where it lies.
        if (t.file.write(data, size) != size)
            return writeFailed();
    } else {
        if (!t.pending)
            t.pending = std::make_unique<char[]>(size_t(batch));
        std::memcpy(t.pending.get() + t.pendingSize, data, size_t(size));
        t.pendingSize += size;
        if (t.pendingSize == batch && !writePending(t))
            return writeFailed();
    }
    t.received += size;
    if (!t.sinceProgress.isValid() || t.sinceProgress.elapsed() >= kProgressEveryMs) {
        // What is reported is on disk: a process killed now resumes from at least this much.
        if (!writePending(t))
            return writeFailed();
        t.sinceProgress.start();
        Q_EMIT progress(t.request.token, t.received, t.total);
    }
    return Decision::write;
}

bool DownloadWorker::writePending(TransferState &t)
{
    const qint64 n = std::exchange(t.pendingSize, 0);
    return n == 0 || t.file.write(t.pending.get(), n) == n;
}

TransferResult DownloadWorker::endResult(TransferState &t, const QString &transportError)
{
    if (!transportError.isEmpty())
        return failure(transportError, t.validator, t.total);
    // The partial file could not be checked against the server's: keep it, report the failure.
    if (t.overlapChecked < t.overlap)
        return failure(QStringLiteral("Body ended before the resumed part was checked"), t.validator, t.total);
    const qint64 expectedEnd = t.contentLength >= 0 ? t.existing - t.overlap + t.contentLength : -1;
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
        // A stopped or failed transfer keeps what it received too: a resume goes on from there.
        closeFailed = !writePending(t);
        closeFailed = !t.file.flush() || closeFailed;
        if (closeFailed && noSpaceLeft(t.file, t.request.path))
            result.diskFull = true;
        if (const auto found = DownloadFileCheck::ofDescriptor(t.file.handle()))
            result.identity = found->identity;
        t.file.close();
    } else if (!result.notOurs) {
        // Not opened (an answer that changed nothing): still the file it was, when it is.
        const auto found = DownloadFileCheck::ofPath(t.request.path);
        if (found && DownloadFileRecords::mayWriteOpened(*found, t.request.file))
            result.identity = found->identity;
    }
    t.pendingSize = 0;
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

TransferWatch::TransferWatch(QObject *parent)
    : QObject(parent)
{
    // Queued, as a wait on the signal would be: the waiting coroutine goes on from the event loop,
    // not inside whoever emitted.
    connect(
        this, &TransferWatch::done, this, [this](const TransferResult &result) { settle(result); },
        Qt::QueuedConnection);
}

void TransferWatch::abandon()
{
    settle(std::nullopt);
}

void TransferWatch::settle(std::optional<TransferResult> result)
{
    if (m_settled)
        return;
    m_settled = true;
    m_result = std::move(result);
    if (const auto waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}
