#include "screen/requests/bloc/requests_bloc.h"

#include "repository/user_repository.h"

Q_LOGGING_CATEGORY(lcRequests, "zelmora.requests")

RequestsBloc::RequestsBloc(std::shared_ptr<UserRepository> users, QObject *parent)
    : Bloc(RequestsState{}, lcRequests(), parent), m_users(std::move(users)), m_items(this)
{
}

void RequestsBloc::chooseType(int type)
{
    if (type == static_cast<int>(RequestType::film) || type == static_cast<int>(RequestType::series))
        add(RequestsTypeChanged{static_cast<RequestType>(type)});
    else
        add(RequestsTypeChanged{std::nullopt});
}

Post RequestsBloc::linkedPost(const Request &request)
{
    Post post;
    post.id = request.linkedPostId().value_or(0);
    post.title = request.title;
    return post;
}

BlocTask<> RequestsBloc::on(RequestsLoadEvent)
{
    publish(RequestsState::loading());
    const DataState<QList<Request>> answer = co_await m_users->getRequests();
    if (answer.isError()) {
        publish(RequestsState::error(answer.message));
        co_return;
    }
    m_items.replace(answer.data.value_or(QList<Request>{}));
    publish(RequestsState::loaded());
}

void RequestsBloc::on(RequestsTypeChanged event)
{
    if (!state().isLoaded())
        return;
    publish(state().copyWith({.selectedType = event.type, .clearSelectedType = !event.type}));
}

BlocTask<> RequestsBloc::on(RequestsSubmitEvent event)
{
    if (!state().isLoaded())
        co_return;
    // Every copy below starts from the state as the submission found it.
    const RequestsState before = state();
    const QString title = event.title.trimmed();
    const QString release = event.release.trimmed();
    const auto refuse = [&](const char *message) {
        publish(before.copyWith({.feedbackMessage = QString::fromUtf8(message), .feedbackIsError = true}));
    };
    if (!before.selectedType) {
        refuse("نوع درخواست را انتخاب کنید");
        co_return;
    }
    if (title.isEmpty()) {
        refuse("عنوان را وارد کنید");
        co_return;
    }
    if (release.isEmpty()) {
        refuse("سال انتشار را وارد کنید");
        co_return;
    }
    publish(before.copyWith({.isSubmitting = true}));

    const DataState<> sent = co_await m_users->sendRequest(title, release, apiValue(*before.selectedType));
    if (sent.isError()) {
        publish(before.copyWith({.isSubmitting = false, .feedbackMessage = sent.message, .feedbackIsError = true}));
        co_return;
    }
    // Accepted: a list that cannot be had again leaves the earlier one, and the request still counts
    // as sent.
    const DataState<QList<Request>> reloaded = co_await m_users->getRequests();
    if (reloaded.isSuccess() && reloaded.data)
        m_items.replace(*reloaded.data);
    publish(before.copyWith({.clearSelectedType = true,
                             .isSubmitting = false,
                             .feedbackMessage = QString::fromUtf8("درخواست با موفقیت ثبت شد"),
                             .feedbackIsError = false}));
}

void RequestsBloc::on(RequestsClearFeedbackEvent)
{
    if (!state().isLoaded())
        return;
    publish(state().copyWith({}));
}

void RequestsBloc::publish(RequestsState next)
{
    const RequestsState &previous = state();
    const bool tell = next.isLoaded() && next.feedbackMessage.has_value()
                      && (!previous.isLoaded() || previous.feedbackMessage != next.feedbackMessage);
    const QString message = next.feedbackText();
    const bool isError = next.feedbackIsError;
    emitState(std::move(next));
    if (tell && !isClosed())
        Q_EMIT feedback(message, isError);
}
