#pragma once

#include <QString>

// The paths of the support tickets, named once for every navigation and test.
namespace RoutePath {
inline const QString kTickets = QStringLiteral("/tickets");
inline const QString kTicketDetails = QStringLiteral("/ticket-details");
} // namespace RoutePath
