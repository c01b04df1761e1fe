#pragma once

#include "data/remote/api_service/ticket_api_service.h"
#include "utils/data_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

// What the support screens call. `kind` is "ticket" or "report" (the list type's name). The two
// lists are empty when the service answers success without one; a ticket's details may come as none.
class TicketRepository
{
public:
    explicit TicketRepository(std::shared_ptr<TicketApiService> ticketApiService);

    QCoro::Task<DataState<QList<Ticket>>> getTickets(QString kind);
    QCoro::Task<DataState<TicketDetails>> getTicketDetails(QString kind, qint64 ticketId);
    QCoro::Task<DataState<>> replyTicket(QString kind, qint64 ticketId, QString content);
    // A success may carry no id; the caller then finds the ticket in the reloaded list.
    QCoro::Task<DataState<qint64>> createTicket(QString title, int departmentId, QString content);
    QCoro::Task<DataState<QList<Department>>> getDepartments();

private:
    std::shared_ptr<TicketApiService> m_ticketApiService;
};
