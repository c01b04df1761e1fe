/*
 * Passes each support-screen request to the ticket API service and turns its answer into a
 * DataState. The ticket and department lists go through toListDataState, so a success without a
 * list reads as an empty list. The details go through toDataState, so they may succeed with no
 * record. The reply and create calls build their own outcome from the status.
 */
#include "repository/ticket_repository.h"

#include "repository/repository_result.h"

TicketRepository::TicketRepository(std::shared_ptr<TicketApiService> ticketApiService)
    : m_ticketApiService(std::move(ticketApiService))
{
}

QCoro::Task<DataState<QList<Ticket>>> TicketRepository::getTickets(QString kind)
{
    auto response = co_await m_ticketApiService->getTickets(std::move(kind));
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<TicketDetails>> TicketRepository::getTicketDetails(QString kind, qint64 ticketId)
{
    auto response = co_await m_ticketApiService->getTicketDetails(std::move(kind), ticketId);
    // The conversation page tells a missing ticket in its own words.
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<>> TicketRepository::replyTicket(QString kind, qint64 ticketId, QString content)
{
    auto response = co_await m_ticketApiService->replyTicket(std::move(kind), ticketId, std::move(content));
    // Any result of a reply is ignored: only the status decides, and a failure carries the
    // service's message.
    if (response.status)
        co_return DataSuccess<>();
    co_return DataError<>(std::move(response.message));
}

QCoro::Task<DataState<qint64>> TicketRepository::createTicket(QString title, int departmentId, QString content)
{
    auto response = co_await m_ticketApiService->addTicket(std::move(title), departmentId, std::move(content));
    if (!response.status)
        co_return DataError<qint64>(std::move(response.message));
    // A success without an id still succeeds, carrying no id rather than turning into an error.
    co_return DataSuccess<qint64>(response.result ? *response.result : std::nullopt);
}

QCoro::Task<DataState<QList<Department>>> TicketRepository::getDepartments()
{
    auto response = co_await m_ticketApiService->getDepartments();
    co_return toListDataState(std::move(response));
}
