#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "screen/user_lists/bloc/user_list_editor_event.h"
#include "screen/user_lists/bloc/user_list_editor_state.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CancelToken;
class UiTimer;
class UserRepository;
class TempDb;
class VideoRepository;

// Creates a personal list or edits one: its name and description, and the titles it holds, found
// through a search whose answers float under the field. Saving sends the list first, then one
// request per title removed, then per title added, one at a time.
//
// A create that succeeded is never sent again: the new list's id is kept and later saves go on as
// edits of it (or, when its id could not be found yet, look it up again, and rename it when its name
// or description changed since). A create without titles and without such a change does not need
// the id and ends at once. Every title request that went through joins the starting set, so a retry
// sends only what is still missing.
//
// Its effects: messages, and Done with the confirmation when a save went through (the page shows it
// and leaves with true).
class UserListEditorBloc : public Bloc<UserListEditorState, UserListEditorEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(UserListEditorState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *selectedPosts READ selectedModel CONSTANT)
    Q_PROPERTY(ListModelBase *searchResults READ resultsModel CONSTANT)

public:
    UserListEditorBloc(std::shared_ptr<UserRepository> users, std::shared_ptr<VideoRepository> videos,
                       std::shared_ptr<TempDb> tempDb, UserListEditorArgs args, QObject *parent = nullptr);
    ~UserListEditorBloc() override;

    // Cancels the typing pause and the search under way, then closes.
    void close() override;

    ListModelBase *selectedModel() { return &m_selected; }
    ListModelBase *resultsModel() { return &m_results; }

    Q_INVOKABLE void start() { add(UserListEditorStarted{}); }
    Q_INVOKABLE void changeTitle(const QString &text) { add(UserListEditorTitleChanged{text}); }
    Q_INVOKABLE void changeContent(const QString &text) { add(UserListEditorContentChanged{text}); }
    Q_INVOKABLE void changeSearchQuery(const QString &text) { add(UserListEditorSearchQueryChanged{text}); }
    Q_INVOKABLE void addPost(const Post &post) { add(UserListEditorAddPost{post}); }
    Q_INVOKABLE void removePost(qint64 id) { add(UserListEditorRemovePost{id}); }
    Q_INVOKABLE void submit() { add(UserListEditorSubmit{}); }
    Q_INVOKABLE bool isSelected(qint64 id) const { return state().isSelected(id); }
    // The card's genre line: up to two names of the catalogue's genres, joined by "، ".
    Q_INVOKABLE QString genreLabel(const Post &post) const;

    static QString nameMissingText();
    static QString createdText();
    static QString editedText();
    static QString createdWithoutTitlesText();

    // What a save sends for the titles: removals (initial ids no longer selected, in their order),
    // then additions (selected titles not among the initial ids, in selection order).
    struct SyncPlan
    {
        QList<qint64> removals;
        QList<qint64> additions;
        bool operator==(const SyncPlan &) const = default;
    };
    static SyncPlan planSync(const QList<Post> &selected, const QList<qint64> &initial);
    // The id of the list just created: among the lists titled exactly `title`, the highest id.
    static std::optional<qint64> pickCreatedId(const QList<UserList> &lists, const QString &title);

protected:
    void dispatch(UserListEditorEvent event) override;

private:
    BlocTask<> on(UserListEditorStarted);
    void on(UserListEditorTitleChanged event);
    void on(UserListEditorContentChanged event);
    void on(UserListEditorSearchQueryChanged event);
    BlocTask<> on(UserListEditorSearchRequested event);
    void on(UserListEditorAddPost event);
    void on(UserListEditorRemovePost event);
    BlocTask<> on(UserListEditorSubmit);

    BlocTask<> submitCreate(QString title);
    BlocTask<> submitEdit(qint64 listId, QString title);
    BlocTask<std::optional<qint64>> resolveCreatedListId(QString title);
    // None when every request went through, else the message of the first that failed.
    BlocTask<std::optional<QString>> syncPosts(qint64 listId, QList<Post> selected, QList<qint64> initial);
    // Replaces the state, keeps the models in line and tells the view of a new message.
    // Emits the state with the two models brought in line with it.
    void publish(UserListEditorState next);
    // Ends a save that failed with `message`.
    void fail(const QString &message);
    // Ends a save that went through, confirmed by `message`.
    void succeed(const QString &message);
    void cancelSearch();

    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<VideoRepository> m_videos;
    std::shared_ptr<TempDb> m_tempDb;
    ItemListModel<Post> m_selected;
    ItemListModel<Post> m_results;
    QPointer<UiTimer> m_pause;
    QString m_pendingQuery;
    std::shared_ptr<CancelToken> m_search;
    // A create went through: its title (the name it is found by) and description as sent.
    std::optional<QString> m_createdTitle;
    QString m_createdContent;
};
