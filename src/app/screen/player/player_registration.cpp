#include "core/screen_registration.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_args.h"
#include "screen/player/player_routes.h"

namespace screens::player {

// "/player", outside the main layout: only a PlayerArgs plays; its page gets a new PlayerBloc from
// the locator, closed with the page. Anything else shows the placeholder and makes no bloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kPlayer, false, [](const QVariant &extra) -> std::optional<RouteBuild> {
                                 const QString title = QString::fromUtf8("پخش‌کننده");
                                 if (extra.metaType() != QMetaType::fromType<PlayerArgs>())
                                     return placeholderRoute(title);
                                 return RouteBuild{screenPage(QStringLiteral("player/PlayerScreen.qml")), title, extra,
                                                   []() -> std::unique_ptr<BlocBase> {
                                                       return locator().create<PlayerBloc>();
                                                   },
                                                   {}};
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<PlayerBloc>([]() {
            const ServiceLocator &services = locator();
            return std::make_unique<PlayerBloc>(services.getShared<AppRepository>(),
                                                services.getShared<VideoRepository>());
        });
    };
    return screen;
}

} // namespace screens::player
