/*
 * Checks at start-up that libmpv can be used. It opens the library, compares the client API major
 * version against the headers, and creates and frees one uninitialised core. Both public entry
 * points set the numeric locale on the calling thread first. One runs the check inline; the other
 * runs it on a new thread and awaits it through QCoro.
 */
#include "screen/player/engine/media_engine_init.h"

#include "screen/player/engine/mpv_library.h"

#include <QCoro/QCoroThread>
#include <QThread>

#include <mpv/client.h>

#include <clocale>
#include <memory>

namespace {

std::optional<QString> checkEngine()
{
    // The library itself is opened here, after the first frame, not with the application.
    if (const auto error = MpvLibrary::load())
        return error;

    const unsigned long version = mpv_client_api_version();
    // Only the upper 16 bits, the major version, must match. For example, a library reporting 2.3
    // passes with headers for 2.1.
    if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        return QStringLiteral("libmpv client API %1.%2 found, %3.%4 needed")
            .arg(version >> 16)
            .arg(version & 0xffff)
            .arg(MPV_CLIENT_API_VERSION >> 16)
            .arg(MPV_CLIENT_API_VERSION & 0xffff);
    }
    // mpv_create falls back to null when the library did not open, so this also covers a missing
    // library.
    mpv_handle *probe = mpv_create();
    if (!probe)
        return QStringLiteral("libmpv could not create a player");
    // Never initialised, so this frees it without starting any playback thread.
    mpv_destroy(probe);
    return std::nullopt;
}

} // namespace

void MediaEngineInit::setNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

std::optional<QString> MediaEngineInit::ensureInitialized()
{
    std::setlocale(LC_NUMERIC, "C");
    return checkEngine();
}

QCoro::Task<std::optional<QString>> MediaEngineInit::initializeOffThread()
{
    std::setlocale(LC_NUMERIC, "C");
    // The error lives in shared storage that the thread's lambda writes and this coroutine reads
    // after the wait.
    auto error = std::make_shared<std::optional<QString>>();
    std::unique_ptr<QThread> thread(QThread::create([error] { *error = checkEngine(); }));
    thread->setObjectName(QStringLiteral("media engine"));
    thread->start();
    const bool finished = co_await qCoro(thread.get()).waitForFinished();
    // A wait that ends without the thread having finished is reported as an open failure.
    if (!finished)
        co_return QStringLiteral("libmpv could not be opened");
    co_return *error;
}
