#pragma once

#include <QString>
#include <QStringList>

// The application's Persian fonts. "dana" and "vazir" are the family names the views use; both map to
// the freely licensed Vazirmatn loaded from the application's own files, so the result does not depend
// on what fontconfig has installed. Noto Sans Arabic stays behind them as a fallback. The subtitles
// offer three faces that look different: "iransans" (Sahel, also shipped with the application),
// "vazir" and Noto Naskh Arabic (the system's Noto fonts).
namespace AppFonts {

// Folders searched, in order, for the font files.
QStringList searchPaths();

// Loads the font files and installs the family mapping; returns the number of files loaded.
// Safe to call more than once. Call from the main thread.
int load();

// Registers the application font's files on a thread of its own, so that what runs meanwhile need not
// wait for them (reading them takes some 15 ms); the next load() waits for that thread and does the
// rest. From the main thread, before load().
void startLoading();

// Waits for startLoading()'s thread, if one runs; to call before the application object goes.
void waitForLoading();

// The family actually registered for the fonts ("Vazirmatn"), or empty when none was found.
QString loadedFamily();

// The family a subtitle font choice draws with: 0 "iransans", 1 "vazir", 2 Noto Naskh Arabic; any
// other index is "iransans".
QString subtitleFamily(int index);

} // namespace AppFonts
