/*
 * Loads one of the two rankings into the bloc's item model and reports Loading, Success or Error
 * through its state. The type fixed at construction decides which ranking is requested, and the
 * single load event goes through dispatch to the one handler.
 */
#include "screen/top250/bloc/top250_bloc.h"

#include "repository/video_repository.h"

Q_LOGGING_CATEGORY(lcTop250, "zelmora.top250")

Top250Bloc::Top250Bloc(std::shared_ptr<VideoRepository> videos, RouteExtras::Top250Type type, QObject *parent)
    : Bloc(Top250State{}, lcTop250(), parent), m_videos(std::move(videos)), m_type(type), m_items(this)
{
}

void Top250Bloc::dispatch(Top250Event event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

BlocTask<> Top250Bloc::on(Top250LoadEvent)
{
    emitState(Top250State{Top250State::Status::Loading, {}});
    // m_type decides which of the two repository calls is made, and the bloc never changes it.
    QCoro::Task<DataState<QList<Post>>> request = isSeries() ? m_videos->getTop250Series() : m_videos->getTop250Movies();
    const DataState<QList<Post>> answer = co_await std::move(request);
    if (answer.isError()) {
        emitState(Top250State{Top250State::Status::Error, answer.message});
        co_return;
    }
    // The rows are replaced before Success is emitted, so a view that reads items on Success sees
    // the new list. A success with no data gives an empty list.
    m_items.replace(answer.data.value_or(QList<Post>{}));
    emitState(Top250State{Top250State::Status::Success, {}});
}
