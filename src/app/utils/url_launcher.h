#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Opens addresses in the system's browser or the application registered for them. Tests put their
// own opener in place of the desktop's.
class UrlLauncher
{
public:
    using Opener = std::function<bool(const QUrl &)>;

    // False when the desktop could not hand the address to any application.
    static bool openExternal(const QUrl &url);
    // Opens the address and calls `failed` (while `context` lives) when it did not open: at once
    // when it could not be handed over, or later when the desktop's opener (xdg-open) ends with a
    // failure, which is how a desktop without a browser answers once the opener has started.
    static void openExternal(const QUrl &url, QObject *context, std::function<void()> failed);
    // Null restores the desktop's opener.
    static void setOpener(Opener opener);

    // Only web pages: an address of another scheme (a file, a command) is never handed to the desktop.
    static bool isWebAddress(const QUrl &url);
};
