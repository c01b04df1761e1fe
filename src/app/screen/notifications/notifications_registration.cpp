/*
 * Registers the notifications screen. One route on the notifications path builds the screen's QML
 * page along with a maker that asks the locator for a new NotificationsBloc on each visit. The
 * addBlocs hook registers the factory that the locator uses to build that bloc.
 */
#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/notifications/bloc/notifications_bloc.h"
#include "screen/notifications/notifications_routes.h"

namespace screens::notifications {

// "/notifications": NotificationsScreen with a new NotificationsBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kNotifications, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return RouteBuild{screenPage(QStringLiteral("notifications/NotificationsScreen.qml")),
                                                   RoutePath::kNotifications, {},
                                                   []() -> std::unique_ptr<BlocBase> {
                                                       return locator().create<NotificationsBloc>();
                                                   },
                                                   {}};
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<NotificationsBloc>([]() {
            // The factory looks up the shared repository and temporary database each time it runs,
            // so every bloc it makes uses the same instances of them.
            return std::make_unique<NotificationsBloc>(locator().getShared<AppRepository>(), locator().getShared<TempDb>());
        });
    };
    return screen;
}

} // namespace screens::notifications
