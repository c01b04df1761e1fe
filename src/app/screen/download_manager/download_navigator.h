#pragma once

#include <QString>

#include <chrono>

// What the downloads need of the view that asked to play a file. The router and the snack bars
// implement it when they land: openLocalFile pushes "/player" with PlayerArgs::localFile(filePath,
// posterUrl, title); showPlainSnackBar shows the toolkit's plain snack bar through the nearest
// messenger of the view (not the application's styled one).
class DownloadNavigator
{
public:
    virtual ~DownloadNavigator() = default;

    // False once the view that asked has gone; nothing is shown then.
    virtual bool isViewPresent() const = 0;
    virtual void openLocalFile(const QString &filePath, const QString &posterUrl, const QString &title) = 0;
    virtual void showPlainSnackBar(const QString &text, std::chrono::milliseconds duration) = 0;
};
