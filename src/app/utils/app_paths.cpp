/*
 * Resolves the application's folders under the platform's standard locations and keeps its own
 * ones owner-only. ensurePrivateDir creates a folder and sets 0700 on that folder alone,
 * makeFoldersPrivate walks a whole tree, and makeFilePrivate sets 0600 on one file. tempDir is
 * built on cacheDir, so the temporary folder sits inside the private cache folder.
 */
#include "utils/app_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr QFileDevice::Permissions kPrivateDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

namespace AppPaths {

QString ensurePrivateDir(const QString &path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, kPrivateDir);
    return path;
}

void makeFoldersPrivate(const QString &path)
{
    // The root is set first because the iterator yields only the folders below it.
    QFile::setPermissions(path, kPrivateDir);
    // Symbolic links are not followed: a linked folder is not ours.
    QDirIterator folders(path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        QFile::setPermissions(folders.next(), kPrivateDir);
}

bool makeFilePrivate(const QString &path)
{
    return QFile::setPermissions(path, kPrivateFile);
}

QString supportDir()
{
    return ensurePrivateDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                            + QStringLiteral("/zelmora"));
}

QString cacheDir()
{
    return ensurePrivateDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                            + QStringLiteral("/zelmora"));
}

QString documentsDir()
{
    // The documents folder belongs to the user, so it is created when missing but its mode is left
    // alone.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(path);
    return path;
}

QString tempDir()
{
    // XDG cache is private to the user; /tmp is shared and open to symlink games.
    return ensurePrivateDir(cacheDir() + QStringLiteral("/tmp"));
}

} // namespace AppPaths
