/*
 * Builds the categories module's route table: the genre list page, two archive paths that share
 * one builder, and the bloc factory that builder relies on. The archive routes read a
 * TaxonomyPostsArgs record from the navigation extra. They return the screen, its title, the
 * record as the screen's extra, and a function that makes a fresh bloc for that record.
 */
#include "core/route_extras.h"
#include "core/screen_registration.h"
#include "repository/video_repository.h"
#include "screen/categories/bloc/taxonomy_posts_bloc.h"
#include "screen/categories/categories_routes.h"

namespace screens::categories {

namespace {

// "/taxonomy-posts" and "/post-type-archive": TaxonomyPostsScreen titled with the record's title,
// under a new TaxonomyPostsBloc made with the record.
std::optional<RouteBuild> archive(const QVariant &extra)
{
    const auto record = RouteExtras::TaxonomyPostsArgs::fromExtra(extra);
    // An extra that is not such a record yields no build for the route.
    if (!record)
        return std::nullopt;
    const RouteExtras::TaxonomyPostsArgs args = *record;
    return RouteBuild{screenPage(QStringLiteral("categories/TaxonomyPostsScreen.qml")), args.title,
                      QVariant::fromValue(args),
                      [args]() -> std::unique_ptr<BlocBase> {
                          return locator().create<TaxonomyPostsBloc, RouteExtras::TaxonomyPostsArgs>(args);
                      },
                      {}};
}

} // namespace

ScreenRegistration registration()
{
    ScreenRegistration screen;
    // "/genres-list": CategoriesScreen, no bloc of its route.
    screen.routes.push_back({RoutePath::kGenresList, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return RouteBuild{screenPage(QStringLiteral("categories/CategoriesScreen.qml")),
                                                   QString(), {}, {}, {}};
                             }});
    screen.routes.push_back({RoutePath::kTaxonomyPosts, true, &archive});
    screen.routes.push_back({RoutePath::kPostTypeArchive, true, &archive});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactoryParam<TaxonomyPostsBloc, RouteExtras::TaxonomyPostsArgs>(
            [](RouteExtras::TaxonomyPostsArgs args) {
                // Every bloc made here gets the locator's shared VideoRepository.
                return std::make_unique<TaxonomyPostsBloc>(locator().getShared<VideoRepository>(), std::move(args));
            });
    };
    return screen;
}

} // namespace screens::categories
