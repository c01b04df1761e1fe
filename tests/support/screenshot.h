#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Where a test keeps a screenshot for a look by eye: $ZELMORA_SCREENSHOT_DIR when set, else
// zelmora-screenshots under the system's temporary folder; never the working folder.
inline QString saveScreenshot(const QImage &image, const QString &name)
{
    QString dir = qEnvironmentVariable("ZELMORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("zelmora-screenshots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    image.save(path);
    return path;
}
