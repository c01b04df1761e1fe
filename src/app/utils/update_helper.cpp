#include "utils/update_helper.h"

#include "utils/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <filesystem>
#include "utils/log.h"

namespace {

QString kDownloadFailed() { return QStringLiteral("دانلود با خطا مواجه شد"); }
QString kDownloadFailedStatus() { return QStringLiteral("دانلود با خطا مواجه شد ("); }
QString kInvalidLink() { return QStringLiteral("لینک دانلود معتبر نیست"); }
QString kInstallerMissing() { return QStringLiteral("فایل نصب پیدا نشد"); }
QString kOpenFailed() { return QStringLiteral("باز کردن فایل نصب ممکن نشد"); }

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kUnknownSizeStep = 262144;

AppUpdateHelper::Opener &opener()
{
    static AppUpdateHelper::Opener value = [](const QString &path) {
        // The desktop's handler for the file; the path is one argument, no shell involved.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
    };
    return value;
}

AppUpdateHelper::BeforeExit &beforeExit()
{
    static AppUpdateHelper::BeforeExit value;
    return value;
}

AppUpdateHelper::Exit &exitRoutine()
{
    static AppUpdateHelper::Exit value = [](int status) { QCoreApplication::exit(status); };
    return value;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

void removeTree(const QString &path)
{
    // remove_all deletes a symbolic link itself and never descends into its target.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
}

} // namespace

QString AppUpdateHelper::updateDir()
{
    return AppPaths::tempDir() + QStringLiteral("/zelmora_updates");
}

QString AppUpdateHelper::installerFileName(const QUrl &url)
{
    const QString fallback = QStringLiteral("zelmora_update.dmg");
    if (!url.isValid())
        return fallback;
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        return fallback;
    const QString segment = path.section(QLatin1Char('/'), -1);
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    if (name.isEmpty() || !name.contains(QLatin1Char('.')))
        return fallback;
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) || name.toUtf8().size() > 255)
        return fallback;
    return name;
}

QCoro::Task<void> AppUpdateHelper::cleanupLeftoverUpdates()
{
    removeTree(updateDir());
    co_return;
}

QCoro::Task<QString> AppUpdateHelper::downloadUpdate(const QString &url, std::shared_ptr<UpdateCancelToken> cancelToken,
                                                      Progress onProgress)
{
    // The installer is run once downloaded: it comes over https alone, from a server whose certificate
    // passes normal validation, and never through plain http.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() || address.scheme().toLower() != QLatin1String("https"))
        throw UpdateHttpError(kInvalidLink());

    const QString dir = updateDir();
    removeTree(dir);
    if (!QDir().mkpath(dir))
        throw UpdateError(kDownloadFailed());
    AppPaths::ensurePrivateDir(dir);
    const QString target = dir + QLatin1Char('/') + installerFileName(address);

    // A fresh client for this download alone; no time-outs. Both go with deleteLater: the reply's
    // finished signal resumes this coroutine from inside the reply's own code.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager);
    QNetworkRequest request(address);
    // Redirects are followed, but never down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(client->get(request));
    reply->setReadBufferSize(kChunk);
    // Aborts are queued so that they never run inside the reading code below.
    auto abortLater = [reply = QPointer<QNetworkReply>(reply.get())] {
        if (reply)
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    auto cancelled = [&cancelToken] { return cancelToken && cancelToken->isCancelled(); };
    if (cancelToken)
        QObject::connect(cancelToken.get(), &UpdateCancelToken::cancelRequested, reply.get(), abortLater);
    if (cancelled())
        abortLater();

    QFile file(target);
    bool started = false;
    bool clientError = false; // status >= 400 or no answer: the client reports it when the reply ends
    std::exception_ptr failure;
    qint64 received = 0;
    qint64 total = 0;
    qint64 lastKey = -1;
    QByteArray redirectLength; // the content-length of a followed redirect's answer

    auto fail = [&](std::exception_ptr error) {
        failure = error;
        abortLater();
    };
    auto begin = [&]() -> bool {
        started = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No status and an error: no answer at all (refused, unreachable); reported when the reply ends.
        if (status >= 400 || (status == 0 && reply->error() != QNetworkReply::NoError)) {
            clientError = true;
            return false;
        }
        if (status < 200 || status > 299) {
            fail(std::make_exception_ptr(
                UpdateHttpError(kDownloadFailedStatus() + QString::number(status) + QLatin1Char(')'))));
            return false;
        }
        QByteArray length = reply->rawHeader("content-length");
        // Qt may deliver a followed redirect's headers after it has reset them for the next answer,
        // and then joins theirs and the final answer's with ", ": only the final answer's count.
        if (!redirectLength.isEmpty() && length.startsWith(QByteArray(redirectLength + ", ")))
            length = length.mid(redirectLength.size() + 2);
        if (length.contains(',')) {
            // The header came more than once.
            fail(std::make_exception_ptr(UpdateError(kDownloadFailed())));
            return false;
        }
        bool ok = false;
        total = length.trimmed().toLongLong(&ok);
        if (!ok || total < 0)
            total = 0;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(std::make_exception_ptr(UpdateError(kDownloadFailed())));
            return false;
        }
        AppPaths::makeFilePrivate(target);
        return true;
    };
    auto drain = [&] {
        if (failure || clientError || cancelled())
            return;
        if (!started && !begin())
            return;
        while (reply->bytesAvailable() > 0 && !cancelled()) {
            const QByteArray chunk = reply->read(kChunk);
            if (file.write(chunk) != chunk.size()) {
                fail(std::make_exception_ptr(UpdateError(kDownloadFailed())));
                return;
            }
            received += chunk.size();
            const qint64 key = total > 0 ? std::clamp<qint64>(received * 100 / total, 0, 100)
                                         : -1 - received / kUnknownSizeStep;
            if (key != lastKey && onProgress)
                onProgress(received, total);
            lastKey = key;
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400)
            redirectLength = reply->rawHeader("content-length");
    });

    co_await reply.get();
    drain();
    QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);
    file.close();

    if (failure)
        std::rethrow_exception(failure);
    if (cancelled())
        throw UpdateCancelled();
    if (reply->error() != QNetworkReply::NoError) {
        // The client's words (English, and naming hosts) are for the log; the user reads the general text.
        qCWarning(lcUpdate).noquote() << "update download failed:" << reply->errorString();
        throw UpdateHttpError(kDownloadFailed());
    }
    if (file.error() != QFileDevice::NoError)
        throw UpdateError(kDownloadFailed());

    if (onProgress)
        onProgress(received, total > 0 ? total : received);
    co_return target;
}

QCoro::Task<void> AppUpdateHelper::openInstallerAndExit(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw UpdateError(kInstallerMissing());
    if (!opener()(path))
        throw UpdateError(kOpenFailed());
    if (beforeExit()) {
        try {
            co_await beforeExit()();
        } catch (const std::exception &e) {
            // The installer is already open; a failed last write must not keep the old version running.
            qCWarning(lcUpdate).noquote() << "last write before exit failed:" << QString::fromUtf8(e.what());
        } catch (...) {
            qCWarning(lcUpdate) << "last write before exit failed with an exception of unknown type";
        }
    }
    exitRoutine()(0);
}

QString AppUpdateHelper::openFailedText()
{
    return kOpenFailed();
}

std::optional<QString> AppUpdateHelper::failureMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UpdateCancelled &) {
        return std::nullopt;
    } catch (const UpdateHttpError &e) {
        return e.message().trimmed().isEmpty() ? kDownloadFailed() : e.message();
    } catch (const std::exception &e) {
        qCWarning(lcUpdate).noquote() << "update download failed:" << QString::fromUtf8(e.what());
        return kDownloadFailed();
    } catch (...) {
        qCWarning(lcUpdate) << "update download failed with an exception of unknown type";
        return kDownloadFailed();
    }
}

QString AppUpdateHelper::formatBytes(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    if (bytes < 1073741824)
        return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

int AppUpdateHelper::percent(qint64 received, qint64 total)
{
    if (total < 1)
        return 0;
    return int(std::clamp<qint64>(received * 100 / total, 0, 100));
}

void AppUpdateHelper::setOpener(Opener value)
{
    opener() = std::move(value);
}

void AppUpdateHelper::setBeforeExit(BeforeExit value)
{
    beforeExit() = std::move(value);
}

void AppUpdateHelper::setExit(Exit value)
{
    exitRoutine() = std::move(value);
}
