#pragma once

#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/user/ticket.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Support endpoints. Tickets and reports share the list, details and reply endpoints, told apart
// by the kind ("ticket" or "report") at the start of the path.
class TicketApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<QList<Ticket>>> getTickets(QString kind) const;
    QCoro::Task<ApiResponse<TicketDetails>> getTicketDetails(QString kind, qint64 ticketId) const;
    QCoro::Task<ApiResponse<std::monostate>> replyTicket(QString kind, qint64 ticketId, QString content) const;
    // Always under "ticket". Answers the new ticket's id when the service gives one.
    QCoro::Task<ApiResponse<std::optional<qint64>>> addTicket(QString title, int departmentId, QString content) const;
    QCoro::Task<ApiResponse<QList<Department>>> getDepartments() const;

    // The new ticket's id in the many shapes the service answers with; none when there is none.
    static std::optional<qint64> _parseCreatedTicketId(const nlohmann::json &result);
};
