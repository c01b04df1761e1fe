#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/videos/post.h"
#include "screen/requests/bloc/request_status_style.h"
#include "screen/requests/bloc/request_type.h"

#include <QLoggingCategory>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

class UserRepository;

Q_DECLARE_LOGGING_CATEGORY(lcRequests)

// Where the requests page stands. The requests themselves are the bloc's `items` model.
class RequestsState
{
    Q_GADGET
    QML_VALUE_TYPE(requestsState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool isLoaded READ isLoaded)
    Q_PROPERTY(QString message MEMBER message)
    // -1 when no type is chosen, else the RequestType's value.
    Q_PROPERTY(int selectedType READ selectedTypeOrNone)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)

public:
    enum class Kind { Initial, Loading, Error, Loaded };

    Kind kind = Kind::Initial;
    QString message; // Error: why the list could not be had
    // Loaded:
    std::optional<RequestType> selectedType;
    bool isSubmitting = false;

    static RequestsState loading() { return {Kind::Loading}; }
    static RequestsState error(QString message) { return {Kind::Error, std::move(message)}; }
    static RequestsState loaded() { return {Kind::Loaded}; }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isError() const { return kind == Kind::Error; }
    bool isLoaded() const { return kind == Kind::Loaded; }
    int selectedTypeOrNone() const { return selectedType ? static_cast<int>(*selectedType) : -1; }
};

struct RequestsLoadEvent {};
struct RequestsTypeChanged { std::optional<RequestType> type; };
struct RequestsSubmitEvent { QString title; QString release; };
using RequestsEvent = std::variant<RequestsLoadEvent, RequestsTypeChanged, RequestsSubmitEvent>;

// The user's title requests: the list, and a form for a new one. Its effects are messages; a sent
// request's is no error, and the view empties the form.
class RequestsBloc : public Bloc<RequestsState, RequestsEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(RequestsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *items READ itemModel CONSTANT)

public:
    explicit RequestsBloc(std::shared_ptr<UserRepository> users, QObject *parent = nullptr);

    const ItemListModel<Request> &model() const { return m_items; }
    ListModelBase *itemModel() { return &m_items; }

    Q_INVOKABLE void load() { add(RequestsLoadEvent{}); }
    // -1 clears the choice.
    Q_INVOKABLE void chooseType(int type);
    Q_INVOKABLE void submit(const QString &title, const QString &release) { add(RequestsSubmitEvent{title, release}); }

    Q_INVOKABLE static RequestStatusStyle statusStyle(const QString &status) { return RequestStatusStyle::fromStatus(status); }
    // The title page's argument for an approved request's title: its id and the request's title alone.
    Q_INVOKABLE static Post linkedPost(const Request &request);

protected:
    void dispatch(RequestsEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

private:
    BlocTask<> on(RequestsLoadEvent);
    void on(RequestsTypeChanged event);
    BlocTask<> on(RequestsSubmitEvent event);

    std::shared_ptr<UserRepository> m_users;
    ItemListModel<Request> m_items;
};
