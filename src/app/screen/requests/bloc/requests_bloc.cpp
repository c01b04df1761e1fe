/*
 * Runs the requests page. Loading fetches the user's requests into the item model and moves the
 * state from Loading to Loaded or Error. A type choice is kept only once the page is loaded.
 * Submitting checks the form, sends the request, reloads the list and clears the choice. The list
 * lives in m_items beside the state, not in it, so a state change leaves the rows alone.
 */
#include "screen/requests/bloc/requests_bloc.h"

#include "repository/user_repository.h"

Q_LOGGING_CATEGORY(lcRequests, "zelmora.requests")

RequestsBloc::RequestsBloc(std::shared_ptr<UserRepository> users, QObject *parent)
    : Bloc(RequestsState{}, lcRequests(), parent), m_users(std::move(users)), m_items(this)
{
}

void RequestsBloc::chooseType(int type)
{
    // Only the enum's two values pass; -1 or any other int clears the choice instead of casting to
    // an out-of-range RequestType.
    if (type == static_cast<int>(RequestType::film) || type == static_cast<int>(RequestType::series))
        add(RequestsTypeChanged{static_cast<RequestType>(type)});
    else
        add(RequestsTypeChanged{std::nullopt});
}

Post RequestsBloc::linkedPost(const Request &request)
{
    Post post;
    // An unlinked request gets id 0; fields other than id and title keep Post's defaults.
    post.id = request.linkedPostId().value_or(0);
    post.title = request.title;
    return post;
}

BlocTask<> RequestsBloc::on(RequestsLoadEvent)
{
    emitState(RequestsState::loading());
    const DataState<QList<Request>> answer = co_await m_users->getRequests();
    if (answer.isError()) {
        emitState(RequestsState::error(answer.message));
        co_return;
    }
    // A success with no data empties the list rather than keeping the old rows.
    m_items.replace(answer.data.value_or(QList<Request>{}));
    emitState(RequestsState::loaded());
}

void RequestsBloc::on(RequestsTypeChanged event)
{
    // Choices made while loading or after an error are dropped, since the type lives in the loaded
    // state.
    if (!state().isLoaded())
        return;
    RequestsState next = state();
    next.selectedType = event.type;
    emitState(std::move(next));
}

BlocTask<> RequestsBloc::on(RequestsSubmitEvent event)
{
    if (!state().isLoaded())
        co_return;
    // Every state below starts from the state as the submission found it.
    const RequestsState before = state();
    const QString title = event.title.trimmed();
    const QString release = event.release.trimmed();
    // A refusal is only an error message; the state is not touched.
    const auto refuse = [&](const char *message) { emitEffect(BlocEffect::message(QString::fromUtf8(message), true)); };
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
    RequestsState submitting = before;
    submitting.isSubmitting = true;
    emitState(std::move(submitting));

    const DataState<> sent = co_await m_users->sendRequest(title, release, apiValue(*before.selectedType));
    if (sent.isError()) {
        // A failed send restores the state from before, so isSubmitting is off again and the
        // chosen type stays.
        emitState(before);
        emitEffect(BlocEffect::message(sent.message, true));
        co_return;
    }
    // Accepted: a list that cannot be had again leaves the earlier one, and the request still counts
    // as sent.
    const DataState<QList<Request>> reloaded = co_await m_users->getRequests();
    if (reloaded.isSuccess() && reloaded.data)
        m_items.replace(*reloaded.data);
    // Built from before, so only the type choice differs from the state the submission found.
    RequestsState done = before;
    done.selectedType.reset();
    emitState(std::move(done));
    emitEffect(BlocEffect::message(QString::fromUtf8("درخواست با موفقیت ثبت شد"), false));
}
