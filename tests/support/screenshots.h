#pragma once

#include "support/wait.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Where a test's screenshots go: the folder named by ZELMORA_SCREENSHOT_DIR (to look at them
// afterwards), else a temporary folder removed when the test ends. Never the working folder.
inline QString screenshotPath(const QString &name)
{
    static const QString chosen = qEnvironmentVariable("ZELMORA_SCREENSHOT_DIR");
    static std::unique_ptr<QTemporaryDir> temporary;
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return QDir(chosen).filePath(name);
    }
    if (!temporary)
        temporary = std::make_unique<QTemporaryDir>();
    return QDir(temporary->path()).filePath(name);
}

// Saves a screenshot where screenshotPath says; returns its path.
inline QString saveScreenshot(const QImage &image, const QString &name)
{
    const QString path = screenshotPath(name);
    image.save(path);
    return path;
}

// The window as drawn once what is queued for it has run, saved where screenshotPath says; in 32-bit
// RGB for the pixel checks.
inline QImage grabScreenshot(QQuickWindow *window, const QString &name)
{
    runQueuedEvents();
    const QImage image = window->grabWindow();
    image.save(screenshotPath(name));
    return image.convertToFormat(QImage::Format_RGB32);
}
