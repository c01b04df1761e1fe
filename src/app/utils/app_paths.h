#pragma once

#include <QString>

// The folders the application keeps its files in. Each getter creates its folder when missing. The
// application's own folders and files are readable by the user alone (folders 0700, files 0600).
namespace AppPaths {

// Application support: the database, the preferences file, the download queue file.
QString supportDir();
// The application's cache folder (the image cache and the temporary folder live in it).
QString cacheDir();
// The user's documents folder; downloads default to "zelmora" under it.
QString documentsDir();
// Per-user private temporary folder (not the shared /tmp).
QString tempDir();

// Creates the folder with its missing parents and makes the folder itself private (0700). For the
// application's own folders only: the parents (the user's folders) keep their modes.
QString ensurePrivateDir(const QString &path);
// Makes the folder and every folder below it private (0700), for folders that a library lays out.
void makeFoldersPrivate(const QString &path);
// Makes an existing file private (0600); false when it could not.
bool makeFilePrivate(const QString &path);

} // namespace AppPaths
