/*
 * Holds everything the list editor shows and sends. QML reads it as a value type through its
 * properties, two of which are computed from the fields rather than stored.
 */
#pragma once

#include "data/remote/model/videos/post.h"
#include "screen/user_lists/bloc/user_list_editor_args.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The list editor's one state. The two lists of titles also reach the view as the bloc's models.
struct UserListEditorState
{
    Q_GADGET
    QML_VALUE_TYPE(userListEditorState)
    Q_PROPERTY(bool isEdit MEMBER isEdit)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString searchQuery MEMBER searchQuery)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(bool isSearching MEMBER isSearching)
    Q_PROPERTY(bool isSubmitting MEMBER isSubmitting)
    Q_PROPERTY(bool showSearchPanel READ showSearchPanel)
    Q_PROPERTY(int selectedCount READ selectedCount)

public:
    bool isEdit = false;
    std::optional<qint64> listId;
    QString title;
    QString content;
    QString searchQuery; // trimmed
    QList<Post> searchResults;
    QList<Post> selectedPosts;     // in selection order
    QList<qint64> initialPostIds; // the list's titles on the service: as loaded, then as saves changed them
    bool isLoading = false;
    bool isSearching = false;
    bool isSubmitting = false;

    // Builds the starting state from the route arguments. When a list is given, its id, name and
    // description are copied whatever the mode. Only an edit starts with isLoading set.
    static UserListEditorState initial(const UserListEditorArgs &args)
    {
        UserListEditorState s;
        s.isEdit = args.mode == UserListEditorMode::edit;
        if (args.list) {
            s.listId = args.list->id;
            s.title = args.list->title;
            s.content = args.list->content;
        }
        s.isLoading = s.isEdit;
        return s;
    }

    // Trims again, so a query stored untrimmed still needs two visible characters: "a " trims to
    // size 1 and keeps the panel shut.
    bool showSearchPanel() const { return searchQuery.trimmed().size() >= 2; }
    int selectedCount() const { return int(selectedPosts.size()); }
    bool isSelected(qint64 id) const
    {
        return std::any_of(selectedPosts.cbegin(), selectedPosts.cend(), [id](const Post &p) { return p.id == id; });
    }
};

Q_DECLARE_METATYPE(UserListEditorState)
