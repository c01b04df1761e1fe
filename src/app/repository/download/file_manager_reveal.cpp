/*
 * Shows a path in the desktop's file manager. It calls the org.freedesktop.FileManager1 ShowItems
 * method over the chosen D-Bus connection and awaits the reply without blocking. If the bus is not
 * connected or the call fails, it opens the file's containing folder through QDesktopServices
 * instead.
 */
#include "repository/download/file_manager_reveal.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace FileManagerReveal {

QCoro::Task<void> show(QString absolutePath, QString dbusConnection)
{
    QDBusConnection bus = dbusConnection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(dbusConnection);
    bool shown = false;
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)} << QString();
        // The call is asynchronous with a 5000 ms timeout, so a file manager that is missing or
        // hangs ends as an error and the folder is opened instead.
        QDBusPendingCall pending = bus.asyncCall(call, 5000);
        auto *watcher = new QDBusPendingCallWatcher(pending);
        // A call that has already finished never emits finished, so the wait is skipped in that
        // case.
        if (!watcher->isFinished())
            co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
        shown = !watcher->isError();
        watcher->deleteLater();
    }
    if (!shown)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absolutePath).absolutePath()));
}

} // namespace FileManagerReveal
