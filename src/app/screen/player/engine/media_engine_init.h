#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Start-up check of the media engine: run once after the application object exists (which resets
// the C locale from the environment) and before any player opens.
class MediaEngineInit
{
public:
    // Sets LC_NUMERIC to "C" (libmpv refuses to start under a locale with another decimal point)
    // and checks that libmpv can create a core. Returns the error, or nothing when usable.
    static std::optional<QString> ensureInitialized();
    // Only the locale, before any player thread exists; libmpv stays closed.
    static void setNumericLocale();
    // The same, with libmpv opened and checked on a thread of its own: opening it maps some two
    // hundred shared libraries, which the UI thread need not wait for. The locale is set here, on
    // the calling thread, before the thread starts.
    static QCoro::Task<std::optional<QString>> initializeOffThread();
};
