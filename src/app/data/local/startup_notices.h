#pragma once

#include <QByteArray>
#include <QString>

// What start-up had to do about the application's own files, told to the user once the main screen
// is up: a damaged file is kept aside under a new name and a fresh one is used; preferences that
// cannot be written live in memory for the run.
namespace StartupNotices {

enum class Item {
    database,          // the watch-progress database
    preferences,       // the preferences file
    downloadQueue,     // the download queue file
    preferencesMemory, // preferences cannot be written: kept in memory for this run
    downloadRecords,   // the records of the downloaded files were lost with the database
};

void add(Item item);
// The one notice (Persian) for what was added since the last call, then forgotten; "" when nothing.
QString take();

// Moves a damaged file (or folder) out of the way as "<path>.damaged-<time>", readable by the user
// alone; the new path, or "" when it could not be moved.
QString setAside(const QString &path);
// Keeps the bytes a file held before it was rewritten, named and protected the same way.
QString keepCopy(const QString &path, const QByteArray &bytes);

} // namespace StartupNotices
