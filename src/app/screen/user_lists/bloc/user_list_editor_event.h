/*
 * The events the list editor's bloc takes, one struct each, gathered in a variant that the bloc
 * dispatches on. All of them except the search request come from the view's invokable methods.
 */
#pragma once

#include "data/remote/model/videos/post.h"

#include <QString>

#include <variant>

struct UserListEditorStarted {};
struct UserListEditorTitleChanged { QString text; };
struct UserListEditorContentChanged { QString text; };
struct UserListEditorSearchQueryChanged { QString text; };
// Sent by the bloc itself when the pause after typing ends.
struct UserListEditorSearchRequested { QString query; };
// Carries the whole post, since the selection is kept as posts, not as ids.
struct UserListEditorAddPost { Post post; };
struct UserListEditorRemovePost { qint64 id = 0; };
struct UserListEditorSubmit {};

using UserListEditorEvent =
    std::variant<UserListEditorStarted, UserListEditorTitleChanged, UserListEditorContentChanged,
                 UserListEditorSearchQueryChanged, UserListEditorSearchRequested, UserListEditorAddPost,
                 UserListEditorRemovePost, UserListEditorSubmit>;
