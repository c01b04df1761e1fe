#pragma once

#include <QString>

// The folders the application keeps its files in. Each getter creates its folder when missing.
namespace AppPaths {

// Application support: the database, the preferences file, the download queue file.
QString supportDir();
// The user's documents folder; downloads default to "zelmora" under it.
QString documentsDir();
// Per-user private temporary folder (not the shared /tmp).
QString tempDir();

} // namespace AppPaths
