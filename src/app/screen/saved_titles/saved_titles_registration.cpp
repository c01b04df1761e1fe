/*
 * Registers the saved-titles screen: a route to its QML page that builds a new bloc on each visit,
 * and a locator factory that makes that bloc from the shared video repository.
 */
#include "core/screen_registration.h"
#include "repository/video_repository.h"
#include "screen/saved_titles/bloc/saved_titles_bloc.h"
#include "screen/saved_titles/saved_titles_routes.h"

namespace screens::saved_titles {

// The route's builder ignores its argument, so the page opens the same way from any navigation.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kSavedTitles, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return pageWithNewBloc<SavedTitlesBloc>(QStringLiteral("saved_titles/SavedTitlesScreen.qml"),
                                                                         RoutePath::kSavedTitles);
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<SavedTitlesBloc>(
            []() { return std::make_unique<SavedTitlesBloc>(locator().getShared<VideoRepository>()); });
    };
    return screen;
}

} // namespace screens::saved_titles
