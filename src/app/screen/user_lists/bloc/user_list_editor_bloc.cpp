/*
 * Runs the page that creates or edits a user list: its title, its description, a debounced title
 * search, the chosen titles and a submit that syncs them with the service. Every state change goes
 * through publish, which keeps the selected and search-result models in step with the state before
 * emitting it. Typing restarts a pause timer whose timeout queues a search. Each search holds a
 * cancel token in m_search, so a newer search or close() makes the older answer go unused. Submit
 * edits an existing list, or creates one and finds its id by title, then removes and adds titles
 * against initialPostIds.
 */
#include "screen/user_lists/bloc/user_list_editor_bloc.h"

#include "data/local/temp_db.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "utils/cancel_token.h"
#include "utils/ui_timer.h"

#include <QSet>

Q_LOGGING_CATEGORY(lcUserListEditor, "zelmora.user_list_editor")

namespace {
// The pause between the last change of the query and the search request; every change of the query
// restarts it.
constexpr int kSearchPauseMs = 350;
} // namespace

UserListEditorBloc::UserListEditorBloc(std::shared_ptr<UserRepository> users, std::shared_ptr<VideoRepository> videos,
                                       std::shared_ptr<TempDb> tempDb, UserListEditorArgs args, QObject *parent)
    : Bloc(UserListEditorState::initial(args), lcUserListEditor(), parent), m_users(std::move(users)),
      m_videos(std::move(videos)), m_tempDb(std::move(tempDb)), m_selected(this), m_results(this)
{
    // A second submit while one is being sent is ignored.
    setPolicy<UserListEditorSubmit>(HandlerPolicy::Droppable);
    m_pause = UiTimerSource::current().createTimer(this);
    // The query is read when the timer fires, so only the last query typed during the pause is
    // searched.
    connect(m_pause, &UiTimer::timeout, this, [this] { add(UserListEditorSearchRequested{m_pendingQuery}); });
}

UserListEditorBloc::~UserListEditorBloc() = default;

// The pause is stopped and the running search cancelled before the base close, so no search is
// queued afterwards and the handler still waiting returns without touching state.
void UserListEditorBloc::close()
{
    if (m_pause)
        m_pause->stop();
    cancelSearch();
    Bloc::close();
}

QString UserListEditorBloc::nameMissingText() { return QString::fromUtf8("نام لیست را وارد کنید"); }
QString UserListEditorBloc::createdText() { return QString::fromUtf8("لیست جدید ایجاد شد"); }
QString UserListEditorBloc::editedText() { return QString::fromUtf8("لیست ویرایش شد"); }
QString UserListEditorBloc::createdWithoutTitlesText()
{
    return QString::fromUtf8("لیست ایجاد شد اما افزودن فیلم‌ها ناموفق بود");
}

// Returns up to two genre names, in the post's order, looked up in TempDb. Unknown or nameless ids
// are skipped: genresId [5, 99, 7] with 99 unknown gives the names of 5 and 7, joined by a Persian
// comma.
QString UserListEditorBloc::genreLabel(const Post &post) const
{
    QStringList names;
    for (const int id : post.genresId) {
        for (const Genre &genre : std::as_const(m_tempDb->genres)) {
            if (genre.id == id && !genre.name.isEmpty()) {
                names.append(genre.name);
                break;
            }
        }
        if (names.size() == 2)
            break;
    }
    return names.join(QString::fromUtf8("، "));
}

// Removals are the ids in initial that are no longer chosen, in initial's order; additions are the
// chosen ids not in initial, in the order they were selected. For example, initial [1, 2, 3] with
// posts 2 and 4 selected gives removals [1, 3] and additions [4].
UserListEditorBloc::SyncPlan UserListEditorBloc::planSync(const QList<Post> &selected, const QList<qint64> &initial)
{
    SyncPlan plan;
    QSet<qint64> chosen;
    for (const Post &post : selected)
        chosen.insert(post.id);
    const QSet<qint64> held(initial.cbegin(), initial.cend());
    for (const qint64 id : initial) {
        if (!chosen.contains(id))
            plan.removals.append(id);
    }
    for (const Post &post : selected) {
        if (!held.contains(post.id))
            plan.additions.append(post.id);
    }
    return plan;
}

// Returns the largest id among the lists whose title matches exactly, with no trimming, and none
// when no list matches.
std::optional<qint64> UserListEditorBloc::pickCreatedId(const QList<UserList> &lists, const QString &title)
{
    std::optional<qint64> best;
    for (const UserList &list : lists) {
        if (list.title == title && (!best || list.id > *best))
            best = list.id;
    }
    return best;
}

void UserListEditorBloc::dispatch(UserListEditorEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

// A model is replaced only when its list changed, so typing a title does not reset either view.
// The comparison is against the state still current, so it must run before emitState.
void UserListEditorBloc::publish(UserListEditorState next)
{
    const UserListEditorState before = state();
    if (next.selectedPosts != before.selectedPosts)
        m_selected.replace(next.selectedPosts);
    if (next.searchResults != before.searchResults)
        m_results.replace(next.searchResults);
    emitState(std::move(next));
}

// Ends a submit with an error: isSubmitting is cleared first, then the message is shown as an
// error.
void UserListEditorBloc::fail(const QString &message)
{
    UserListEditorState next = state();
    next.isSubmitting = false;
    publish(std::move(next));
    emitEffect(BlocEffect::message(message, true));
}

// Ends a submit with success: isSubmitting is cleared, then the done effect carries the message.
void UserListEditorBloc::succeed(const QString &message)
{
    UserListEditorState next = state();
    next.isSubmitting = false;
    publish(std::move(next));
    emitEffect(BlocEffect::done(message));
}

// With no search under way it does nothing.
void UserListEditorBloc::cancelSearch()
{
    if (m_search)
        m_search->cancel();
    m_search.reset();
}

// Only edit mode with a known list id loads anything; a new list starts empty. Only page 1 of the
// list's titles is fetched.
BlocTask<> UserListEditorBloc::on(UserListEditorStarted)
{
    if (!state().isEdit || !state().listId)
        co_return;
    const qint64 listId = *state().listId;
    UserListEditorState loading = state();
    loading.isLoading = true;
    publish(std::move(loading));

    const DataState<QList<Post>> answer = co_await m_videos->getListPosts(listId, 1);
    UserListEditorState next = state();
    next.isLoading = false;
    if (answer.isError()) {
        publish(std::move(next));
        emitEffect(BlocEffect::message(answer.message, true));
        co_return;
    }
    next.selectedPosts = answer.data.value_or(QList<Post>{});
    // This is the set the service holds, the baseline that planSync compares the selection against
    // at submit.
    next.initialPostIds.clear();
    for (const Post &post : std::as_const(next.selectedPosts))
        next.initialPostIds.append(post.id);
    publish(std::move(next));
}

void UserListEditorBloc::on(UserListEditorTitleChanged event)
{
    UserListEditorState next = state();
    next.title = event.text;
    publish(std::move(next));
}

void UserListEditorBloc::on(UserListEditorContentChanged event)
{
    UserListEditorState next = state();
    next.content = event.text;
    publish(std::move(next));
}

// Each change stops the pause. A query shorter than two characters after trimming clears the
// results and cancels the running search, so " a " becomes "a" and is cleared. A longer query
// shows isSearching at once and restarts the pause.
void UserListEditorBloc::on(UserListEditorSearchQueryChanged event)
{
    m_pause->stop();
    const QString query = event.text.trimmed();
    const bool long_ = query.size() >= 2;
    UserListEditorState next = state();
    next.searchQuery = query;
    next.isSearching = long_;
    if (!long_)
        next.searchResults.clear();
    publish(std::move(next));
    if (long_) {
        m_pendingQuery = query;
        m_pause->start(kSearchPauseMs, false);
    } else {
        cancelSearch();
    }
}

BlocTask<> UserListEditorBloc::on(UserListEditorSearchRequested event)
{
    const QString query = event.query.trimmed();
    // Checked again because the event can also be added directly, not only by the timer.
    if (query.size() < 2)
        co_return;
    // The older search is cancelled before the new token is stored, so its handler sees
    // isCancelled and returns.
    cancelSearch();
    const auto token = CancelToken::create();
    m_search = token;
    UserListEditorState searching = state();
    searching.isSearching = true;
    publish(std::move(searching));

    const DataState<QList<Post>> answer = co_await m_videos->search(query, token, 1);
    if (token->isCancelled())
        co_return;
    // Cleared only if no newer search has replaced this token meanwhile.
    if (m_search == token)
        m_search.reset();
    UserListEditorState next = state();
    next.isSearching = false;
    if (answer.isError()) {
        next.searchResults.clear();
        publish(std::move(next));
        emitEffect(BlocEffect::message(answer.message, true));
        co_return;
    }
    next.searchResults = answer.data.value_or(QList<Post>{});
    publish(std::move(next));
}

void UserListEditorBloc::on(UserListEditorAddPost event)
{
    // A title already chosen is not added twice. Adding one clears the query and its results.
    if (state().isSelected(event.post.id))
        return;
    UserListEditorState next = state();
    next.selectedPosts.append(event.post);
    next.searchResults.clear();
    next.searchQuery.clear();
    publish(std::move(next));
}

void UserListEditorBloc::on(UserListEditorRemovePost event)
{
    UserListEditorState next = state();
    // Removes every selected post with that id.
    next.selectedPosts.removeIf([&](const Post &post) { return post.id == event.id; });
    publish(std::move(next));
}

// A title that is empty after trimming is refused before isSubmitting is set. A second submit made
// meanwhile is dropped by the policy set in the constructor.
BlocTask<> UserListEditorBloc::on(UserListEditorSubmit)
{
    const QString title = state().title.trimmed();
    if (title.isEmpty()) {
        emitEffect(BlocEffect::message(nameMissingText(), true));
        co_return;
    }
    UserListEditorState submitting = state();
    submitting.isSubmitting = true;
    publish(std::move(submitting));
    // An existing list (the edited one, or the one this page already created) is edited.
    if (state().listId) {
        // Both branches end in succeed or fail, which clear the isSubmitting flag set here.
        BlocTask<> editing = submitEdit(*state().listId, title);
        co_await editing;
    } else {
        BlocTask<> creating = submitCreate(title);
        co_await creating;
    }
}

BlocTask<> UserListEditorBloc::submitCreate(QString title)
{
    const QString content = state().content.trimmed();
    // Set only after a create succeeds, so a retry after a later failure does not create a second
    // list.
    if (!m_createdTitle) {
        const DataState<> created = co_await m_users->createList(title, content);
        if (created.isError()) {
            fail(created.message);
            co_return;
        }
        // The name and description the service created the list with, which a retry compares
        // against.
        m_createdTitle = title;
        m_createdContent = content;
    }
    // A retry after the new list's id could not be found: a changed name or description needs the
    // id as much as the titles do.
    const bool renamed = title != *m_createdTitle || content != m_createdContent;
    const QList<Post> selected = state().selectedPosts;
    // With no titles to add and no change to the name, the id is not needed and the create is
    // complete.
    if (!selected.isEmpty() || renamed) {
        // The id is looked up by the name the list was created with, because the service keeps
        // that name until editList below.
        BlocTask<std::optional<qint64>> resolving = resolveCreatedListId(*m_createdTitle);
        const std::optional<qint64> id = co_await resolving;
        if (!id) {
            fail(createdWithoutTitlesText());
            co_return;
        }
        UserListEditorState found = state();
        // The id is stored at once, so a retry after a later failure goes through submitEdit and
        // does not search again.
        found.listId = id;
        publish(std::move(found));
        if (renamed) {
            const DataState<> edited = co_await m_users->editList(*id, title, content);
            if (edited.isError()) {
                fail(edited.message);
                co_return;
            }
        }
        // For a list just created, initialPostIds is empty, so every selected title becomes an
        // addition.
        BlocTask<std::optional<QString>> syncing = syncPosts(*id, state().selectedPosts, state().initialPostIds);
        const std::optional<QString> failure = co_await syncing;
        if (failure) {
            fail(*failure);
            co_return;
        }
    }
    succeed(createdText());
}

BlocTask<> UserListEditorBloc::submitEdit(qint64 listId, QString title)
{
    const DataState<> edited = co_await m_users->editList(listId, title, state().content.trimmed());
    if (edited.isError()) {
        fail(edited.message);
        co_return;
    }
    BlocTask<std::optional<QString>> syncing = syncPosts(listId, state().selectedPosts, state().initialPostIds);
    const std::optional<QString> failure = co_await syncing;
    if (failure) {
        fail(*failure);
        co_return;
    }
    // A retry after a create whose id was found comes here with isEdit false, so it still reports
    // a creation.
    succeed(state().isEdit ? editedText() : createdText());
}

BlocTask<std::optional<qint64>> UserListEditorBloc::resolveCreatedListId(QString title)
{
    // Only the first page of the user's lists is searched, so a list not on it gives none.
    const DataState<QList<UserList>> lists = co_await m_users->getUserLists(1);
    if (lists.isError())
        co_return std::nullopt;
    co_return pickCreatedId(lists.data.value_or(QList<UserList>{}), title);
}

BlocTask<std::optional<QString>> UserListEditorBloc::syncPosts(qint64 listId, QList<Post> selected,
                                                               QList<qint64> initial)
{
    // Each request that went through moves the starting set along, so that a retry after a failure
    // sends only what is still missing.
    const SyncPlan plan = planSync(selected, initial);
    // Removals are sent before additions; the first failure stops the sync and returns its
    // message.
    for (const qint64 id : plan.removals) {
        const DataState<> answer = co_await m_users->removeFromList(listId, id);
        if (answer.isError())
            co_return answer.message;
        UserListEditorState next = state();
        next.initialPostIds.removeAll(id);
        publish(std::move(next));
    }
    for (const qint64 id : plan.additions) {
        const DataState<> answer = co_await m_users->addToList(listId, id);
        if (answer.isError())
            co_return answer.message;
        UserListEditorState next = state();
        // The check keeps the baseline free of duplicate ids.
        if (!next.initialPostIds.contains(id))
            next.initialPostIds.append(id);
        publish(std::move(next));
    }
    co_return std::nullopt;
}
