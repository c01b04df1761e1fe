/*
 * Implements the player bloc's handlers. dispatch unpacks the event variant and starts the
 * matching on() overload. Reading the defaults fetches six settings from the app repository and
 * emits them as one success state; on any failure it logs and emits nothing. Storing them goes
 * through a helper coroutine that owns its own copies of its inputs. Saving an episode writes the
 * row to the video repository, reads it back and emits the result.
 */
#include "screen/player/bloc/player_bloc.h"

#include "repository/app_repository.h"
#include "repository/video_repository.h"

#include "utils/log.h"

PlayerBloc::PlayerBloc(std::shared_ptr<AppRepository> appRepository,
                       std::shared_ptr<VideoRepository> videoRepository, QObject *parent)
    : Bloc(PlayerInitial{}, lcPlayer(), parent), m_appRepository(std::move(appRepository)),
      m_videoRepository(std::move(videoRepository))
{
}

void PlayerBloc::dispatch(PlayerEvent event)
{
    // std::visit calls the on() overload for the alternative the variant holds and moves the event
    // into it.
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

BlocTask<> PlayerBloc::on(PlayerGetSubDefaultsEvent)
{
    // The local copy of the shared pointer keeps the repository alive across the suspensions
    // below.
    const auto app = m_appRepository;
    PlayerGetSubDefaultsSuccess values;
    try {
        values.subTextColor = co_await app->getSubTextColor();
        values.subBgColor = co_await app->getSubBgColor();
        values.subFont = co_await app->getSubFont();
        values.subSize = co_await app->getSubSize();
        values.subMargin = co_await app->getSubMargin();
        values.videoSpeed = co_await app->getVideoSpeed();
    } catch (const BlocClosed &) {
        // BlocClosed is rethrown rather than logged, so a closed bloc ends the handler instead of
        // counting as a failed read.
        throw;
    } catch (const std::exception &e) {
        // The screen keeps the values it has.
        qCWarning(lcPlayer).noquote() << "reading the player settings failed:" << QString::fromUtf8(e.what());
        co_return;
    } catch (...) {
        qCWarning(lcPlayer) << "reading the player settings failed with an exception of unknown type";
        co_return;
    }
    // This line is reached only when all six reads succeeded, so the screen gets every value in
    // one state or none of them.
    emitState(values);
}

namespace {

// Runs to its end even when the bloc closes meanwhile: a setting chosen just before leaving is kept.
QCoro::Task<void> storeSubDefaults(std::shared_ptr<AppRepository> app, PlayerSetSubDefaultsEvent event)
{
    // A failing write skips every write after it: for example, if the font write fails, size,
    // margin and speed are not written.
    try {
        if (event.subTextColor)
            co_await app->setSubTextColor(*event.subTextColor);
        if (event.subBgColor)
            co_await app->setSubBgColor(*event.subBgColor);
        if (event.subFont)
            co_await app->setSubFont(*event.subFont);
        if (event.subSize)
            co_await app->setSubSize(*event.subSize);
        if (event.subMargin)
            co_await app->setSubMargin(*event.subMargin);
        co_await app->setVideoSpeed(event.videoSpeed);
    } catch (const std::exception &e) {
        // A failed write ends the handler; later changes are stored as usual.
        qCWarning(lcPlayer).noquote() << "storing the player settings failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcPlayer) << "storing the player settings failed with an exception of unknown type";
    }
}

} // namespace

BlocTask<> PlayerBloc::on(PlayerSetSubDefaultsEvent event)
{
    // The helper takes its own copies of the repository pointer and the event, so its frame does
    // not refer to this bloc.
    auto storing = storeSubDefaults(m_appRepository, std::move(event));
    co_await storing;
}

BlocTask<> PlayerBloc::on(PlayerSaveWatchingEpisodeEvent event)
{
    const auto video = m_videoRepository;
    // The row is copied before the first suspension and is also the fallback when the read-back
    // finds no row.
    const WatchingEpisode row = event.watchingEpisode;

    DbResult<void> written;
    if (event.isNew) {
        DbResult<void> saved = co_await video->saveWatchingEpisode(row);
        written = std::move(saved);
    } else {
        DbResult<void> updated = co_await video->updateWatchingEpisode(row);
        written = std::move(updated);
    }
    // A failed write ends the handler without a new state, and a failed read below does the same.
    if (!written.ok())
        co_return;

    const auto readBack = co_await video->getWatchingEpisode(row.id, row.season, row.episode);
    if (!readBack.ok())
        co_return;
    PlayerSaveWatchingEpisodeSuccess success;
    // For example, an update that succeeds but whose read-back returns an empty optional emits the
    // row that was sent.
    success.watchingEpisode = readBack.value().value_or(row);
    emitState(success);
}
