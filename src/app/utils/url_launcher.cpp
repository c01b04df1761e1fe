/*
 * Opens addresses through a replacement opener when one is set and otherwise through the desktop.
 * The overload with a callback runs xdg-open itself, when it is on the path and no replacement is
 * set, and judges the result by its exit status; every other case falls back to the synchronous
 * overload. isWebAddress lets through only http and https addresses with a host.
 */
#include "utils/url_launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The replacement lives in a function-local static; an empty function means none is set, and
// setOpener writes here.
UrlLauncher::Opener &customOpener()
{
    static UrlLauncher::Opener current;
    return current;
}

} // namespace

bool UrlLauncher::openExternal(const QUrl &url)
{
    if (customOpener())
        return customOpener()(url);
    return QDesktopServices::openUrl(url);
}

void UrlLauncher::openExternal(const QUrl &url, QObject *context, std::function<void()> failed)
{
    // The QPointer turns null once `context` is destroyed, so `failed` is never called on a gone
    // object.
    const QPointer<QObject> guard(context);
    auto fail = [guard, failed = std::move(failed)] {
        if (guard && failed)
            failed();
    };
    // Qt's own opener reports only whether xdg-open started; its verdict comes with its exit status.
    const QString xdgOpen = customOpener() ? QString() : QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Empty both when a replacement opener is set and when xdg-open is not found; the synchronous
    // overload then gives its verdict at once.
    if (xdgOpen.isEmpty()) {
        if (!openExternal(url))
            fail();
        return;
    }
    // Owned by the application, not the page: a page that closes does not stop the browser's start.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        // Only a failed start is handled here: a crash also ends in `finished`, which reports it,
        // so handling it here as well would call `fail` twice.
        if (error != QProcess::FailedToStart)
            return;
        fail();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
        // A crash or a nonzero exit code counts as not opened; in every case the process deletes
        // itself afterwards.
        if (status != QProcess::NormalExit || code != 0)
            fail();
        process->deleteLater();
    });
    process->start();
}

void UrlLauncher::setOpener(Opener replacement)
{
    customOpener() = std::move(replacement);
}

bool UrlLauncher::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
