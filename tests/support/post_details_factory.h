#pragma once

#include "config/network_helper.h"
#include "data/remote/api_service/video_api_service.h"
#include "repository/video_repository.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "support/user_fixture.h"
#include "utils/locator.h"

#include <memory>

// For screen tests that open a title's page: registers the page's bloc over a private progress
// database and whatever API the test points at (none is fine: the page then shows its failure).
struct PostDetailsFactory
{
    std::shared_ptr<NetworkHelper> network = std::make_shared<NetworkHelper>();
    UserFixture user{network};
    std::shared_ptr<VideoRepository> videos;

    PostDetailsFactory()
    {
        videos = std::make_shared<VideoRepository>(std::make_shared<VideoApiService>(network), user.db->watchDao(),
                                                   user.db->watchedEpisodeDao(), user.db->watchedMovieDao(),
                                                   user.db->watchingEpisodeDao());
        locator().registerFactory<PostDetailsBloc>([repository = videos] {
            return std::make_unique<PostDetailsBloc>(repository);
        });
    }
};
