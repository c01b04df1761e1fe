#include "repository/download/download_path_guard.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder with symbolic links resolved; its cleaned spelling when it does not exist (yet).
QString resolvedFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

namespace DownloadPathGuard {

bool liesInFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.trimmed().isEmpty() || !QDir::isAbsolutePath(path)
        || !QDir::isAbsolutePath(folder))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (name.isEmpty() || path.endsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    // A link in the file's place could lead anywhere; the engine never makes one.
    if (file.isSymLink())
        return false;
    if (file.exists() && !file.isFile())
        return false;
    return resolvedFolder(file.absolutePath()) == resolvedFolder(folder);
}

bool liesInAnyFolder(const QString &path, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (liesInFolder(path, folder))
            return true;
    }
    return false;
}

} // namespace DownloadPathGuard
