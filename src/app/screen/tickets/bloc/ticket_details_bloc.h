#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "data/remote/model/user/ticket.h"
#include "screen/tickets/bloc/ticket_status_style.h"

#include <QLoggingCategory>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

class TempDb;
class TicketRepository;

Q_DECLARE_LOGGING_CATEGORY(lcTicketDetails)

// Where the conversation page stands. The replies are the bloc's `replies` model.
class TicketDetailsState
{
    Q_GADGET
    QML_VALUE_TYPE(ticketDetailsState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool isLoaded READ isLoaded)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(Ticket ticket MEMBER ticket)
    Q_PROPERTY(bool isSending MEMBER isSending)
    Q_PROPERTY(bool ticketClosed READ ticketClosed)

public:
    enum class Kind { Initial, Loading, Loaded, Error };

    Kind kind = Kind::Initial;
    QString message; // Error
    // Loaded:
    Ticket ticket;
    bool isSending = false;

    static TicketDetailsState loading() { return {Kind::Loading}; }
    static TicketDetailsState error(QString message) { return {Kind::Error, std::move(message)}; }
    static TicketDetailsState loaded(Ticket ticket)
    {
        TicketDetailsState state{Kind::Loaded};
        state.ticket = std::move(ticket);
        return state;
    }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isError() const { return kind == Kind::Error; }
    bool isLoaded() const { return kind == Kind::Loaded; }
    // Closed tickets take no reply.
    bool ticketClosed() const;
};

struct TicketDetailsLoadEvent { qint64 id = 0; QString kind; };
struct TicketDetailsReplyEvent { QString text; };
using TicketDetailsEvent = std::variant<TicketDetailsLoadEvent, TicketDetailsReplyEvent>;

// One ticket or report with its conversation, and the customer's replies while it is open. Its
// effects: a message, and Done when a reply was accepted (the view empties its composer).
class TicketDetailsBloc : public Bloc<TicketDetailsState, TicketDetailsEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(TicketDetailsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *replies READ replyModel CONSTANT)

public:
    TicketDetailsBloc(std::shared_ptr<TicketRepository> tickets, std::shared_ptr<TempDb> tempDb,
                      QObject *parent = nullptr);

    const ItemListModel<TicketReply> &replyItems() const { return m_replies; }
    ListModelBase *replyModel() { return &m_replies; }
    QString kind() const { return m_kind; }

    Q_INVOKABLE void reply(const QString &text) { add(TicketDetailsReplyEvent{text}); }

    // The chip beside the title: the list's pill, with the theme's blue for other statuses.
    Q_INVOKABLE static TicketStatusStyle statusChip(const QString &statusName);
    // The name over a bubble: support's, the reply's author, the signed-in user's, else "شما".
    Q_INVOKABLE QString authorLine(const TicketReply &reply) const;

protected:
    void dispatch(TicketDetailsEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

private:
    BlocTask<> on(TicketDetailsLoadEvent event);
    BlocTask<> on(TicketDetailsReplyEvent event);

    std::shared_ptr<TicketRepository> m_repository;
    std::shared_ptr<TempDb> m_tempDb;
    ItemListModel<TicketReply> m_replies;
    QString m_kind = QStringLiteral("ticket");
};
