#pragma once

#include "data/remote/model/user/user_list.h"

#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <optional>

namespace UserListEditor {
Q_NAMESPACE
enum class UserListEditorMode { create, edit };
Q_ENUM_NS(UserListEditorMode)
} // namespace UserListEditor
using UserListEditor::UserListEditorMode;

// What "/user-list-items" opens: a new list, or an existing one to edit.
struct UserListEditorArgs
{
    UserListEditorMode mode = UserListEditorMode::create;
    std::optional<UserList> list; // given in edit mode

    static UserListEditorArgs create() { return {}; }
    static UserListEditorArgs edit(const UserList &list) { return {UserListEditorMode::edit, list}; }

    // The record itself; "create" or the create mode; a map whose "mode" is edit and whose "list" is
    // a UserList; a map whose "mode" is create. Anything else: none.
    static std::optional<UserListEditorArgs> fromExtra(const QVariant &extra);

    bool operator==(const UserListEditorArgs &) const = default;
};

Q_DECLARE_METATYPE(UserListEditorArgs)
