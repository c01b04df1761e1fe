/*
 * Builds the support section's screen registration: the two ticket routes and the factories for
 * their blocs. Each route's builder returns a RouteBuild holding the QML page, the path, the extra
 * handed to the page and a function that makes the bloc. Those functions ask the locator for the
 * bloc, so the factories registered in addBlocs must be in place before a route is built. The
 * details route reads its ticket from the navigation extra; when it cannot, it returns a
 * placeholder page and makes no bloc.
 */
#include "core/route_extras.h"
#include "core/screen_registration.h"
#include "data/local/temp_db.h"
#include "repository/ticket_repository.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/tickets/bloc/tickets_routes.h"

namespace screens::tickets {

ScreenRegistration registration()
{
    ScreenRegistration screen;
    // "/tickets": TicketsScreen with a new TicketsBloc.
    screen.routes.push_back({RoutePath::kTickets, true, [](const QVariant &) -> std::optional<RouteBuild> {
                                 return RouteBuild{screenPage(QStringLiteral("tickets/TicketsScreen.qml")),
                                                   RoutePath::kTickets, {},
                                                   []() -> std::unique_ptr<BlocBase> {
                                                       return locator().create<TicketsBloc>();
                                                   },
                                                   {}};
                             }});
    // "/ticket-details": TicketDetailsScreen with a new TicketDetailsBloc sent TicketDetailsLoadEvent(id, type).
    screen.routes.push_back({RoutePath::kTicketDetails, true, [](const QVariant &extra) -> std::optional<RouteBuild> {
                                 // RouteExtras::ticketDetails decides whether the extra names a
                                 // ticket; this builder only checks that an answer came back.
                                 const auto ticket = RouteExtras::ticketDetails(extra);
                                 if (!ticket)
                                     return placeholderRoute(QString::fromUtf8("جزئیات تیکت"));
                                 // Copied out of the optional so that the bloc function can
                                 // capture it by value and still use it after this builder has
                                 // returned.
                                 const RouteExtras::TicketDetails target = *ticket;
                                 return RouteBuild{screenPage(QStringLiteral("tickets/TicketDetailsScreen.qml")),
                                                   RoutePath::kTicketDetails, QVariant::fromValue(target),
                                                   [target]() -> std::unique_ptr<BlocBase> {
                                                       auto bloc = locator().create<TicketDetailsBloc>();
                                                       // The first load is queued with the route's id and
                                                       // kind before the bloc is handed over, so the bloc
                                                       // starts fetching without the page having to ask.
                                                       bloc->add(TicketDetailsLoadEvent{target.id, target.type});
                                                       return bloc;
                                                   },
                                                   {}};
                             }});
    // Every create call gets a new bloc, while the repository and TempDb are the locator's shared
    // instances.
    screen.addBlocs = [](ServiceLocator &l) {
        l.registerFactory<TicketsBloc>(
            []() { return std::make_unique<TicketsBloc>(locator().getShared<TicketRepository>()); });
        l.registerFactory<TicketDetailsBloc>([]() {
            return std::make_unique<TicketDetailsBloc>(locator().getShared<TicketRepository>(),
                                                       locator().getShared<TempDb>());
        });
    };
    return screen;
}

} // namespace screens::tickets
