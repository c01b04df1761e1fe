/*
 * Registers the subscription route and how its bloc is made. The route's builder names the QML
 * page and asks the locator for a bloc, and addBlocs puts the factory that builds it into the
 * locator, so addBlocs must have run before the route is first built.
 */
#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "screen/subscription/subscription_routes.h"

namespace screens::subscription {

// "/subscription": SubscriptionScreen with a new SubscriptionBloc.
ScreenRegistration registration()
{
    ScreenRegistration screen;
    screen.routes.push_back({RoutePath::kSubscription, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return RouteBuild{screenPage(QStringLiteral("subscription/SubscriptionScreen.qml")),
                                                   RoutePath::kSubscription, {},
                                                   []() -> std::unique_ptr<BlocBase> {
                                                       return locator().create<SubscriptionBloc>();
                                                   },
                                                   {}};
                             }});
    screen.addBlocs = [](ServiceLocator &l) {
        // A factory rather than a singleton, so each create<SubscriptionBloc>() builds another
        // bloc. The shared AppRepository and TempDb are fetched from the global locator at that
        // moment, not from l.
        l.registerFactory<SubscriptionBloc>([]() {
            return std::make_unique<SubscriptionBloc>(locator().getShared<AppRepository>(), locator().getShared<TempDb>());
        });
    };
    return screen;
}

} // namespace screens::subscription
