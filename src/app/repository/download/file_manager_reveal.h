#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The desktop's side of the downloads' reveal action: asks the file manager
// (org.freedesktop.FileManager1) to show the file, else opens its folder; never opens the file itself.
namespace FileManagerReveal {

// `dbusConnection` names an open QDBusConnection; empty means the session bus.
QCoro::Task<void> show(QString absolutePath, QString dbusConnection = {});

} // namespace FileManagerReveal
