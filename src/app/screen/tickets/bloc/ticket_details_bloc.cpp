#include "screen/tickets/bloc/ticket_details_bloc.h"

#include "config/theme.h"
#include "data/local/temp_db.h"
#include "repository/ticket_repository.h"

Q_LOGGING_CATEGORY(lcTicketDetails, "zelmora.ticket_details")

bool TicketDetailsState::isClosed() const
{
    const QString status = ticket.statusName.trimmed().toLower();
    for (const char *word : {"بسته", "close", "closed", "done"}) {
        if (status.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

TicketDetailsState TicketDetailsState::copyWith(const Changes &changes) const
{
    TicketDetailsState copy = *this;
    copy.replySent = false;
    if (changes.isSending)
        copy.isSending = *changes.isSending;
    if (changes.feedbackMessage)
        copy.feedbackMessage = changes.feedbackMessage;
    if (changes.clearFeedback)
        copy.feedbackMessage.reset();
    if (changes.feedbackIsError)
        copy.feedbackIsError = *changes.feedbackIsError;
    return copy;
}

TicketDetailsBloc::TicketDetailsBloc(std::shared_ptr<TicketRepository> tickets, QObject *parent)
    : Bloc(TicketDetailsState{}, lcTicketDetails(), parent), m_repository(std::move(tickets)), m_replies(this)
{
}

TicketStatusStyle TicketDetailsBloc::statusChip(const QString &statusName)
{
    return TicketStatusStyle::fromName(statusName, QColor::fromRgba(AppColors::blueColor));
}

QString TicketDetailsBloc::authorLine(const TicketReply &reply)
{
    if (reply.isFromSupport())
        return QString::fromUtf8("پشتیبانی");
    const QString author = reply.name.value_or(QString()).trimmed();
    if (!author.isEmpty())
        return author;
    const QString user = TempDb::username.value().trimmed();
    return user.isEmpty() ? QString::fromUtf8("شما") : user;
}

BlocTask<> TicketDetailsBloc::on(TicketDetailsLoadEvent event)
{
    m_kind = event.kind;
    publish(TicketDetailsState::loading());
    const DataState<TicketDetails> answer = co_await m_repository->getTicketDetails(m_kind, event.id);
    if (answer.isError()) {
        publish(TicketDetailsState::error(answer.message));
        co_return;
    }
    if (!answer.data) {
        publish(TicketDetailsState::error(QString::fromUtf8("جزئیات تیکت یافت نشد")));
        co_return;
    }
    m_replies.replace(answer.data->replies);
    publish(TicketDetailsState::loaded(answer.data->ticket));
}

BlocTask<> TicketDetailsBloc::on(TicketDetailsReplyEvent event)
{
    if (!state().isLoaded() || state().isClosed())
        co_return;
    // The final state is built from the state the reply found.
    const TicketDetailsState start = state();
    const QString text = event.text.trimmed();
    if (text.isEmpty()) {
        publish(start.copyWith({.feedbackMessage = QString::fromUtf8("متن پیام را وارد کنید"), .feedbackIsError = true}));
        co_return;
    }
    publish(start.copyWith({.isSending = true, .clearFeedback = true}));

    const qint64 id = start.ticket.id;
    const DataState<> sent = co_await m_repository->replyTicket(m_kind, id, text);
    if (sent.isError()) {
        publish(start.copyWith({.isSending = false, .feedbackMessage = sent.message, .feedbackIsError = true}));
        co_return;
    }
    const DataState<TicketDetails> reloaded = co_await m_repository->getTicketDetails(m_kind, id);
    if (reloaded.isSuccess() && reloaded.data) {
        m_replies.replace(reloaded.data->replies);
        TicketDetailsState next = TicketDetailsState::loaded(reloaded.data->ticket);
        next.replySent = true;
        publish(std::move(next));
        co_return;
    }
    // The service took the reply; only the fresh conversation could not be had. The reply counts
    // as sent, so the composer empties and the same text is not sent twice.
    TicketDetailsState next = start.copyWith({.isSending = false});
    next.replySent = true;
    publish(std::move(next));
}

void TicketDetailsBloc::on(TicketDetailsClearFeedbackEvent)
{
    if (!state().isLoaded())
        return;
    publish(state().copyWith({.clearFeedback = true}));
}

void TicketDetailsBloc::publish(TicketDetailsState next)
{
    const TicketDetailsState &previous = state();
    const bool tellMessage = next.isLoaded() && next.feedbackMessage
                             && (!previous.isLoaded() || previous.feedbackMessage != next.feedbackMessage);
    const bool tellSent = next.isLoaded() && next.replySent;
    const QString message = next.feedbackText();
    const bool isError = next.feedbackIsError;
    emitState(std::move(next));
    if (isClosed())
        return;
    if (tellSent)
        Q_EMIT replySent();
    if (tellMessage && !isClosed())
        Q_EMIT feedback(message, isError);
}
