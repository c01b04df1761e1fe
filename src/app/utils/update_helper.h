#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A failure of the self-update. The splash's download handler catches these and turns them into
// its error state; nothing here reaches the user as an exception.
class UpdateError : public std::exception
{
public:
    explicit UpdateError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// An error of the HTTP client (bad status, connection failure, refused redirect); its message, one
// of ours, is shown as it is (the client's own words are logged).
class UpdateHttpError : public UpdateError
{
public:
    using UpdateError::UpdateError;
};

// The download was cancelled through its token; shown to nobody.
class UpdateCancelled : public UpdateError
{
public:
    UpdateCancelled() : UpdateError(QString()) {}
};

// Cancels a running update download; the one link between a reset and the download.
class UpdateCancelToken : public QObject
{
    Q_OBJECT

public:
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelRequested();
    }
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelRequested();

private:
    bool m_cancelled = false;
};

// File work and download of the self-update: the installer goes into a private per-user folder,
// is opened with the desktop's handler, and the application then exits.
class AppUpdateHelper
{
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;
    // Opens the installer; false when it could not be started.
    using Opener = std::function<bool(const QString &path)>;
    // Awaited before the exit, e.g. for a queue-file write still in flight.
    using BeforeExit = std::function<QCoro::Task<void>()>;
    using Exit = std::function<void(int status)>;

    AppUpdateHelper() = delete;

    // "zelmora_updates" in the per-user temporary folder (not created here).
    static QString updateDir();
    // The last path segment of the address when it holds a "."; else "zelmora_update.dmg". A segment
    // that would leave the folder (separators, "." or "..") also gives the default.
    static QString installerFileName(const QUrl &url);

    // Deletes the update folder and its contents; symbolic links are removed, never followed.
    // Errors are ignored.
    static QCoro::Task<void> cleanupLeftoverUpdates();

    // Downloads the installer (https only, normal certificate validation) into the update folder and
    // returns its path; any other link fails as an invalid one.
    // Reports progress at most once per whole percent, or per 256 KiB when the size is unknown.
    // Throws UpdateCancelled, UpdateHttpError or UpdateError.
    static QCoro::Task<QString> downloadUpdate(const QString &url, std::shared_ptr<UpdateCancelToken> cancelToken,
                                               Progress onProgress);

    // Opens the installer and ends the application with status 0. Throws UpdateError when the file is
    // missing ("فایل نصب پیدا نشد") or could not be opened; the application then keeps running.
    static QCoro::Task<void> openInstallerAndExit(const QString &path);
    // "باز کردن فایل نصب ممکن نشد": the installer was there but did not open.
    static QString openFailedText();

    // The message of a failed download: none for a cancellation, the HTTP error's message (the
    // general one when blank), the general one for everything else.
    static std::optional<QString> failureMessage(std::exception_ptr error);

    static QString formatBytes(qint64 bytes);
    // Whole percent received, 0..100; 0 without a total.
    static int percent(qint64 received, qint64 total);

    static void setOpener(Opener opener);
    static void setBeforeExit(BeforeExit beforeExit);
    static void setExit(Exit exit);
};
