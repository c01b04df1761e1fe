#include "screen/player/bloc/player_bloc.h"

#include "repository/app_repository.h"
#include "repository/video_repository.h"

PlayerBloc::PlayerBloc(std::shared_ptr<AppRepository> appRepository,
                       std::shared_ptr<VideoRepository> videoRepository, QObject *parent)
    : Bloc(PlayerInitial{}, parent), m_appRepository(std::move(appRepository)),
      m_videoRepository(std::move(videoRepository))
{
}

QCoro::Task<void> PlayerBloc::add(PlayerEvent event)
{
    Q_UNUSED(event)
    co_return;
}

QCoro::Task<void> PlayerBloc::onGetSubDefaults()
{
    co_return;
}

QCoro::Task<void> PlayerBloc::onSetSubDefaults(PlayerSetSubDefaultsEvent event)
{
    Q_UNUSED(event)
    co_return;
}

QCoro::Task<void> PlayerBloc::onSaveWatchingEpisode(PlayerSaveWatchingEpisodeEvent event)
{
    Q_UNUSED(event)
    co_return;
}
