#pragma once

#include "core/bloc.h"
#include "data/local/database/model/watching_episode.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

class AppRepository;
class VideoRepository;

// Events of the player's settings bloc.
struct PlayerGetSubDefaultsEvent
{
};
// Only the subtitle values that are present are written; the speed always is.
struct PlayerSetSubDefaultsEvent
{
    std::optional<int> subTextColor;
    std::optional<int> subBgColor;
    std::optional<int> subFont;
    std::optional<int> subSize;
    std::optional<int> subMargin;
    int videoSpeed = 1;
};
struct PlayerSaveWatchingEpisodeEvent
{
    WatchingEpisode watchingEpisode;
    bool isNew = false;
};
using PlayerEvent = std::variant<PlayerGetSubDefaultsEvent, PlayerSetSubDefaultsEvent, PlayerSaveWatchingEpisodeEvent>;

// States.
struct PlayerInitial
{
    bool operator==(const PlayerInitial &) const = default;
};
struct PlayerGetSubDefaultsSuccess
{
    int subTextColor = 0;
    int subBgColor = 2;
    int subFont = 1;
    int subSize = 30;
    int subMargin = 69;
    int videoSpeed = 1;

    bool operator==(const PlayerGetSubDefaultsSuccess &) const = default;
};
struct PlayerSaveWatchingEpisodeSuccess
{
    WatchingEpisode watchingEpisode;

    bool operator==(const PlayerSaveWatchingEpisodeSuccess &) const = default;
};
using PlayerBlocState = std::variant<PlayerInitial, PlayerGetSubDefaultsSuccess, PlayerSaveWatchingEpisodeSuccess>;

// The player screen's state holder for the playback preferences and the row of the episode being
// watched. Keeps nothing but its state; every value comes from the store at the time of the event.
// Handlers run concurrently: add() starts one at once. A failing store operation ends its handler
// without a new state.
class PlayerBloc : public Bloc<PlayerBlocState, PlayerEvent>
{
    Q_OBJECT

public:
    PlayerBloc(std::shared_ptr<AppRepository> appRepository, std::shared_ptr<VideoRepository> videoRepository,
               QObject *parent = nullptr);

    // The handlers; add() starts them. Public so that a caller can wait for one to end.
    BlocTask<> on(PlayerGetSubDefaultsEvent);
    BlocTask<> on(PlayerSetSubDefaultsEvent event);
    BlocTask<> on(PlayerSaveWatchingEpisodeEvent event);

protected:
    void dispatch(PlayerEvent event) override;

private:

    std::shared_ptr<AppRepository> m_appRepository;
    std::shared_ptr<VideoRepository> m_videoRepository;
};
