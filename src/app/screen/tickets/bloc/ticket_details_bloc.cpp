/*
 * Loads one ticket or report with its replies and sends the customer's replies. The replies live
 * in an item model and the ticket in the state. A load records the kind that every later reply and
 * reload passes to the repository. A reply first checks that the ticket is loaded and open, then
 * marks it sending, posts the text and reloads the conversation.
 */
#include "screen/tickets/bloc/ticket_details_bloc.h"

#include "config/theme.h"
#include "data/local/temp_db.h"
#include "repository/ticket_repository.h"

Q_LOGGING_CATEGORY(lcTicketDetails, "zelmora.ticket_details")

bool TicketDetailsState::ticketClosed() const
{
    // A status counts as closed when its trimmed, lower-cased name contains any of these words;
    // for example, "Closed by support" matches "close".
    const QString status = ticket.statusName.trimmed().toLower();
    for (const char *word : {"بسته", "close", "closed", "done"}) {
        if (status.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

TicketDetailsBloc::TicketDetailsBloc(std::shared_ptr<TicketRepository> tickets, std::shared_ptr<TempDb> tempDb,
                                     QObject *parent)
    : Bloc(TicketDetailsState{}, lcTicketDetails(), parent), m_repository(std::move(tickets)),
      m_tempDb(std::move(tempDb)), m_replies(this)
{
}

TicketStatusStyle TicketDetailsBloc::statusChip(const QString &statusName)
{
    return TicketStatusStyle::fromName(statusName, QColor::fromRgba(AppColors::blueColor));
}

QString TicketDetailsBloc::authorLine(const TicketReply &reply) const
{
    if (reply.isFromSupport())
        return QString::fromUtf8("پشتیبانی");
    const QString author = reply.name.value_or(QString()).trimmed();
    if (!author.isEmpty())
        return author;
    const QString user = m_tempDb->username.value().trimmed();
    return user.isEmpty() ? QString::fromUtf8("شما") : user;
}

BlocTask<> TicketDetailsBloc::on(TicketDetailsLoadEvent event)
{
    // Stored before the request so that the reply handler uses the same kind for this ticket.
    m_kind = event.kind;
    emitState(TicketDetailsState::loading());
    const DataState<TicketDetails> answer = co_await m_repository->getTicketDetails(m_kind, event.id);
    if (answer.isError()) {
        emitState(TicketDetailsState::error(answer.message));
        co_return;
    }
    if (!answer.data) {
        emitState(TicketDetailsState::error(QString::fromUtf8("جزئیات تیکت یافت نشد")));
        co_return;
    }
    // The model is replaced before the Loaded state is emitted, so a view reacting to the state
    // already finds the replies in place.
    m_replies.replace(answer.data->replies);
    emitState(TicketDetailsState::loaded(answer.data->ticket));
}

BlocTask<> TicketDetailsBloc::on(TicketDetailsReplyEvent event)
{
    if (!state().isLoaded() || state().ticketClosed())
        co_return;
    // The final state is built from the state the reply found.
    const TicketDetailsState start = state();
    const QString text = event.text.trimmed();
    if (text.isEmpty()) {
        emitEffect(BlocEffect::message(QString::fromUtf8("متن پیام را وارد کنید"), true));
        co_return;
    }
    TicketDetailsState sending = start;
    sending.isSending = true;
    emitState(std::move(sending));

    const qint64 id = start.ticket.id;
    const DataState<> sent = co_await m_repository->replyTicket(m_kind, id, text);
    if (sent.isError()) {
        // On failure the state returns to the start state, which clears isSending. No Done
        // follows, so the composer keeps its text.
        emitState(start);
        emitEffect(BlocEffect::message(sent.message, true));
        co_return;
    }
    // A second request fetches the conversation with the new reply in it. The id comes from the
    // start state, not from whatever state is current by then.
    const DataState<TicketDetails> reloaded = co_await m_repository->getTicketDetails(m_kind, id);
    if (reloaded.isSuccess() && reloaded.data) {
        m_replies.replace(reloaded.data->replies);
        emitState(TicketDetailsState::loaded(reloaded.data->ticket));
        emitEffect(BlocEffect::done());
        co_return;
    }
    // The service took the reply; only the fresh conversation could not be had. The reply counts
    // as sent, so the composer empties and the same text is not sent twice.
    emitState(start);
    emitEffect(BlocEffect::done());
}
