#include "screen/tickets/bloc/tickets_bloc.h"

#include "repository/ticket_repository.h"
#include "screen/tickets/bloc/support_channels.h"
#include "utils/url_launcher.h"
#include "screen/tickets/bloc/tickets_routes.h"

// Debug lines say why a list answer left the page as it was; off unless asked for.
Q_LOGGING_CATEGORY(lcTickets, "zelmora.tickets", QtInfoMsg)

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

TicketsBloc::TicketsBloc(std::shared_ptr<TicketRepository> tickets, QObject *parent)
    : Bloc(TicketsState{}, lcTickets(), parent), m_repository(std::move(tickets)), m_tickets(this), m_departments(this)
{
    // A newer load ends the older one: its answers are not shown.
    setPolicy<TicketsLoadEvent>(HandlerPolicy::Restartable);
}

void TicketsBloc::selectListType(int type)
{
    if (type == static_cast<int>(TicketsListType::ticket) || type == static_cast<int>(TicketsListType::report))
        add(TicketsSelectListTypeEvent{static_cast<TicketsListType>(type)});
}

void TicketsBloc::selectDepartment(int departmentId)
{
    add(TicketsSelectDepartmentEvent{departmentId < 0 ? std::nullopt : std::optional<int>(departmentId)});
}

void TicketsBloc::openUrl(const QString &address)
{
    QString link = address.trimmed();
    if (link.isEmpty())
        return;
    if (!link.contains(QLatin1String("://")))
        link.prepend(QLatin1String("https://"));
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return;
    // The desktop has one way to open an address; a refusal is not reported.
    UrlLauncher::openExternal(url);
}

QString TicketsBloc::supportHandle() { return SupportChannels::kHandle; }
QString TicketsBloc::telegramAddress() { return SupportChannels::kTelegram; }
QString TicketsBloc::baleAddress() { return SupportChannels::kBale; }

std::optional<qint64> TicketsBloc::findCreatedTicketId(const QList<Ticket> &tickets, const QString &title)
{
    std::optional<qint64> found;
    for (const Ticket &ticket : tickets) {
        if (!ticket.title || ticket.title->trimmed() != title)
            continue;
        if (!found || ticket.id > *found)
            found = ticket.id;
    }
    return found;
}

void TicketsBloc::showRows(QList<Ticket> rows, TicketsListType kind)
{
    m_tickets.replace(std::move(rows));
    m_rowsKind = kind;
}

BlocTask<> TicketsBloc::on(TicketsLoadEvent)
{
    emitState(TicketsState::loading());
    const DataState<QList<Department>> departments = co_await m_repository->getDepartments();
    if (departments.isError()) {
        emitState(TicketsState::error(departments.message));
        co_return;
    }
    const DataState<QList<Ticket>> tickets = co_await m_repository->getTickets(name(TicketsListType::ticket));
    if (tickets.isError()) {
        emitState(TicketsState::error(tickets.message));
        co_return;
    }
    m_departments.replace(departments.data.value_or(QList<Department>{}));
    showRows(tickets.data.value_or(QList<Ticket>{}), TicketsListType::ticket);
    emitState(TicketsState::loaded());
}

BlocTask<> TicketsBloc::on(TicketsSelectListTypeEvent event)
{
    if (!state().isLoaded())
        co_return;
    if (event.type == state().listType && !state().isListLoading)
        co_return;
    TicketsState asking = state();
    asking.listType = event.type;
    asking.isListLoading = true;
    emitState(std::move(asking));

    const DataState<QList<Ticket>> answer = co_await m_repository->getTickets(name(event.type));
    // An answer for a kind that is no longer chosen (a quick switch back, or a ticket created
    // meanwhile) is dropped: the list would not match its tab.
    if (!state().isLoaded() || state().listType != event.type) {
        qCDebug(lcTickets).noquote() << "list answer dropped:" << name(event.type);
        co_return;
    }
    if (answer.isError()) {
        // The rows shown are still those of the other kind: their tab comes back with them.
        TicketsState failed = state();
        failed.listType = m_rowsKind;
        failed.isListLoading = false;
        emitState(std::move(failed));
        emitEffect(BlocEffect::message(answer.message, true));
        co_return;
    }
    showRows(answer.data.value_or(QList<Ticket>{}), event.type);
    TicketsState shown = state();
    shown.isListLoading = false;
    emitState(std::move(shown));
}

void TicketsBloc::on(TicketsSelectDepartmentEvent event)
{
    if (!state().isLoaded())
        return;
    TicketsState next = state();
    next.selectedDepartmentId = event.departmentId;
    emitState(std::move(next));
}

void TicketsBloc::dispatch(TicketsEvent event)
{
    // The form's texts are copied (shared, not duplicated) rather than moved out of the event: g++ 12
    // cannot follow a move from the variant into the handler's frame and warns of values it thinks
    // unset.
    if (const auto *create = std::get_if<TicketsCreateEvent>(&event)) {
        on(TicketsCreateEvent{create->title, create->content});
        return;
    }
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

BlocTask<> TicketsBloc::on(TicketsCreateEvent event)
{
    if (!state().isLoaded())
        co_return;
    // The final state is built from the state the submission found.
    const TicketsState start = state();
    const QString title = event.title.trimmed();
    const QString content = event.content.trimmed();
    const auto refuse = [&](const char *message) { emitEffect(BlocEffect::message(text(message), true)); };
    if (!start.selectedDepartmentId) {
        refuse("موضوع تیکت را انتخاب کنید");
        co_return;
    }
    if (title.isEmpty()) {
        refuse("عنوان تیکت را وارد کنید");
        co_return;
    }
    if (content.isEmpty()) {
        refuse("توضیحات تیکت را وارد کنید");
        co_return;
    }
    const QList<Ticket> heldRows = m_tickets.items();
    const TicketsListType heldKind = m_rowsKind;
    TicketsState submitting = start;
    submitting.isSubmitting = true;
    emitState(std::move(submitting));

    const DataState<qint64> created = co_await m_repository->createTicket(title, *start.selectedDepartmentId, content);
    if (created.isError()) {
        emitState(start);
        emitEffect(BlocEffect::message(created.message, true));
        co_return;
    }
    const DataState<QList<Ticket>> reloaded = co_await m_repository->getTickets(name(TicketsListType::ticket));
    QList<Ticket> rows = heldRows;
    TicketsListType rowsKind = heldKind;
    if (reloaded.isSuccess() && reloaded.data) {
        rows = *reloaded.data;
        rowsKind = TicketsListType::ticket;
    }
    // A failed reload leaves the list held before; a reports list stays under its own tab and is
    // not searched for the new ticket.
    std::optional<qint64> id = created.data;
    if (!id && rowsKind == TicketsListType::ticket)
        id = findCreatedTicketId(rows, title);
    showRows(std::move(rows), rowsKind);
    TicketsState next = start;
    next.listType = rowsKind;
    next.isListLoading = false;
    next.selectedDepartmentId.reset();
    emitState(std::move(next));
    emitEffect(BlocEffect::message(text("تیکت با موفقیت ارسال شد"), false));
    if (id)
        emitEffect(BlocEffect::navigate(RoutePath::kTicketDetails, *id, name(TicketsListType::ticket)));
}
