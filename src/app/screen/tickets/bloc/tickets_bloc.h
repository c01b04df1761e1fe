#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/user/ticket.h"
#include "screen/tickets/bloc/ticket_status_style.h"
#include "screen/tickets/bloc/tickets_list_type.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

class TicketRepository;

Q_DECLARE_LOGGING_CATEGORY(lcTickets)

// Where the support page stands. The list shown and the departments are the bloc's models.
class TicketsState
{
    Q_GADGET
    QML_VALUE_TYPE(ticketsState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool isLoaded READ isLoaded)
    Q_PROPERTY(QString message MEMBER message)
    // The TicketsListType shown: 0 tickets, 1 reports.
    Q_PROPERTY(int listType READ listTypeValue)
    Q_PROPERTY(bool isListLoading MEMBER isListLoading)
    // -1 when no department is chosen.
    Q_PROPERTY(int selectedDepartmentId READ selectedDepartmentOrNone)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)

public:
    enum class Kind { Initial, Loading, Loaded, Error };

    Kind kind = Kind::Initial;
    QString message; // Error
    // Loaded:
    TicketsListType listType = TicketsListType::ticket;
    bool isListLoading = false;
    std::optional<int> selectedDepartmentId;
    bool isSubmitting = false;

    static TicketsState loading() { return {Kind::Loading}; }
    static TicketsState error(QString message) { return {Kind::Error, std::move(message)}; }
    static TicketsState loaded() { return {Kind::Loaded}; }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isError() const { return kind == Kind::Error; }
    bool isLoaded() const { return kind == Kind::Loaded; }
    int listTypeValue() const { return static_cast<int>(listType); }
    int selectedDepartmentOrNone() const { return selectedDepartmentId.value_or(-1); }
};

struct TicketsLoadEvent {};
struct TicketsSelectListTypeEvent { TicketsListType type = TicketsListType::ticket; };
struct TicketsSelectDepartmentEvent { std::optional<int> departmentId; };
struct TicketsCreateEvent { QString title; QString content; };
using TicketsEvent =
    std::variant<TicketsLoadEvent, TicketsSelectListTypeEvent, TicketsSelectDepartmentEvent, TicketsCreateEvent>;

// The support page: the customer's tickets or reports, and a form for a new ticket. Its effects: a
// message (a sent ticket's is no error: the view empties the form), and the new ticket's
// conversation to open (route ticketDetails, the ticket's id, the argument "ticket").
class TicketsBloc : public Bloc<TicketsState, TicketsEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(TicketsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *tickets READ ticketModel CONSTANT)
    Q_PROPERTY(ListModelBase *departments READ departmentModel CONSTANT)

public:
    explicit TicketsBloc(std::shared_ptr<TicketRepository> tickets, QObject *parent = nullptr);

    const ItemListModel<Ticket> &ticketItems() const { return m_tickets; }
    const ItemListModel<Department> &departmentItems() const { return m_departments; }
    ListModelBase *ticketModel() { return &m_tickets; }
    ListModelBase *departmentModel() { return &m_departments; }
    // The departments for the form's drop-down, in the service's order.
    Q_INVOKABLE QList<Department> departmentList() const { return m_departments.items(); }

    Q_INVOKABLE void load() { add(TicketsLoadEvent{}); }
    // 0 tickets, 1 reports.
    Q_INVOKABLE void selectListType(int type);
    // A negative id clears the choice.
    Q_INVOKABLE void selectDepartment(int departmentId);
    Q_INVOKABLE void create(const QString &title, const QString &content) { add(TicketsCreateEvent{title, content}); }

    Q_INVOKABLE static TicketStatusStyle statusStyle(const QString &statusName) { return TicketStatusStyle::fromName(statusName); }
    Q_INVOKABLE static QString listTypeName(int type) { return name(static_cast<TicketsListType>(type)); }
    // The support channels ("https://" is put before an address without a scheme); a blank or
    // unreadable address opens nothing.
    Q_INVOKABLE static void openUrl(const QString &address);
    Q_INVOKABLE static QString supportHandle();
    Q_INVOKABLE static QString telegramAddress();
    Q_INVOKABLE static QString baleAddress();

    // Among the tickets titled `title` (trimmed), the one with the largest id; the first of equals.
    static std::optional<qint64> findCreatedTicketId(const QList<Ticket> &tickets, const QString &title);

protected:
    void dispatch(TicketsEvent event) override;

private:
    BlocTask<> on(TicketsLoadEvent);
    BlocTask<> on(TicketsSelectListTypeEvent event);
    void on(TicketsSelectDepartmentEvent event);
    BlocTask<> on(TicketsCreateEvent event);

    void showRows(QList<Ticket> rows, TicketsListType kind);

    std::shared_ptr<TicketRepository> m_repository;
    ItemListModel<Ticket> m_tickets;
    ItemListModel<Department> m_departments;
    TicketsListType m_rowsKind = TicketsListType::ticket; // the kind the rows shown belong to
};
