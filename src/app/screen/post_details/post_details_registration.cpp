/*
 * Registers the title page's route and the factory that the locator uses to make its bloc.
 */
#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "data/remote/model/videos/post.h"
#include "repository/video_repository.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/post_details/post_details_routes.h"

namespace screens::post_details {

// "/post-details": PostDetailsScreen with a new PostDetailsBloc sent LoadPostDetailsEvent(post); only
// a Post is accepted (a map or anything else shows the bare placeholder and hands nothing on).
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kPostDetails, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                                 const QString title = QString::fromUtf8("جزئیات");
                                 // Only the exact Post meta type passes; any other type gets the
                                 // placeholder.
                                 if (extra.metaType() != QMetaType::fromType<Post>())
                                     return placeholderRoute(title);
                                 const Post post = extra.value<Post>();
                                 return RouteBuild{screenPage(QStringLiteral("post_details/PostDetailsScreen.qml")), title,
                                                   extra,
                                                   [post]() -> std::unique_ptr<BlocBase> {
                                                       auto bloc = locator().create<PostDetailsBloc>();
                                                       bloc->add(LoadPostDetailsEvent{post});
                                                       return bloc;
                                                   },
                                                   {}};
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        // The repository and TempDb are looked up when a bloc is made, not when the factory is
        // registered.
        l.registerFactory<PostDetailsBloc>([]() {
            return std::make_unique<PostDetailsBloc>(locator().getShared<VideoRepository>(), locator().getShared<TempDb>());
        });
    };
    return screen;
}

} // namespace screens::post_details
