#include "screen/player/bloc/player_bloc.h"

#include "repository/app_repository.h"
#include "repository/video_repository.h"

#include <QPointer>
#include "utils/log.h"

PlayerBloc::PlayerBloc(std::shared_ptr<AppRepository> appRepository,
                       std::shared_ptr<VideoRepository> videoRepository, QObject *parent)
    : Bloc(PlayerInitial{}, parent), m_appRepository(std::move(appRepository)),
      m_videoRepository(std::move(videoRepository))
{
}

QCoro::Task<void> PlayerBloc::add(PlayerEvent event)
{
    if (std::holds_alternative<PlayerGetSubDefaultsEvent>(event)) {
        co_await onGetSubDefaults();
    } else if (auto *e = std::get_if<PlayerSetSubDefaultsEvent>(&event)) {
        co_await onSetSubDefaults(*e);
    } else if (auto *e = std::get_if<PlayerSaveWatchingEpisodeEvent>(&event)) {
        co_await onSaveWatchingEpisode(*e);
    }
}

QCoro::Task<void> PlayerBloc::onGetSubDefaults()
{
    QPointer<PlayerBloc> self(this);
    const auto app = m_appRepository;
    PlayerGetSubDefaultsSuccess values;
    try {
        values.subTextColor = co_await app->getSubTextColor();
        values.subBgColor = co_await app->getSubBgColor();
        values.subFont = co_await app->getSubFont();
        values.subSize = co_await app->getSubSize();
        values.subMargin = co_await app->getSubMargin();
        values.videoSpeed = co_await app->getVideoSpeed();
    } catch (const std::exception &e) {
        // The screen keeps the values it has.
        qCWarning(lcPlayer).noquote() << "reading the player settings failed:" << QString::fromUtf8(e.what());
        co_return;
    } catch (...) {
        qCWarning(lcPlayer) << "reading the player settings failed with an exception of unknown type";
        co_return;
    }
    if (self)
        emitState(values);
}

QCoro::Task<void> PlayerBloc::onSetSubDefaults(PlayerSetSubDefaultsEvent event)
{
    const auto app = m_appRepository;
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

QCoro::Task<void> PlayerBloc::onSaveWatchingEpisode(PlayerSaveWatchingEpisodeEvent event)
{
    QPointer<PlayerBloc> self(this);
    const auto video = m_videoRepository;
    const WatchingEpisode row = event.watchingEpisode;

    DbResult<void> written;
    if (event.isNew)
        written = co_await video->saveWatchingEpisode(row);
    else
        written = co_await video->updateWatchingEpisode(row);
    if (!written.ok())
        co_return;

    const auto readBack = co_await video->getWatchingEpisode(row.id, row.season, row.episode);
    if (!self || !readBack.ok())
        co_return;
    PlayerSaveWatchingEpisodeSuccess success;
    success.watchingEpisode = readBack.value().value_or(row);
    emitState(success);
}
